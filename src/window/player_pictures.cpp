#include "window/player_pictures.h"

#include <QImage>
#include <QImageReader>

#include "spin/core/tables.h"
#include "window/layout.h"
#include "window/tarvos.h"

namespace tarvos {

QString playerPicturePath(const QString &programFolder, int picture) {
    return programFolder + QStringLiteral("/tarvo") + QString::number(picture) + QStringLiteral(".jpg");
}

QPixmap readPlayerPicture(const QString &path) {
    QImageReader reader(path, "jpeg");
    // Only JPEG is decoded, and the decoder is asked for the cell's part alone, so a huge picture is
    // neither read whole nor refused because of its full size.
    reader.setDecideFormatFromContent(false);
    const QSize full = reader.size();
    if (!full.isValid() || full.isEmpty()) return {};
    const QRect part =
        QRect(0, 0, layout::kCellPicturePx, layout::kCellPicturePx).intersected(QRect(QPoint(), full));
    reader.setClipRect(part);
    const QImage image = reader.read();
    if (image.isNull()) return {};
    return QPixmap::fromImage(image);
}

} // namespace tarvos

namespace tarvos {

namespace {

// A new element of a cell array: the container, place, size and colours of element 1, hidden.
platform::PictureBox *copyOfFirst(const platform::PictureBox *first, int reelNumber, int k) {
    auto *cell = new platform::PictureBox(first->parentWidget());
    cell->setObjectName(QStringLiteral("fam%1_%2").arg(reelNumber).arg(k));
    cell->setGeometry(first->geometry());
    cell->setBackgroundColour(first->backgroundColour());
    cell->hide();
    return cell;
}

template <std::size_t N>
void fillAndPlace(std::array<platform::PictureBox *, N> &cells, int reelNumber, const QString &folder) {
    static_assert(N - 1 <= spin::picturecells[1].size());
    for (int k = 1; k <= spin::picturecellcount[reelNumber] && k < static_cast<int>(N); ++k) {
        const auto [cell, picture] = spin::picturecells[reelNumber][k - 1];
        // Every cell reads its file by itself; a file that does not read leaves the cell in its
        // background colour.
        cells[k]->setPicture(readPlayerPicture(playerPicturePath(folder, picture)));
        platform::moveTwips(cells[k], 0, cell * layout::kCell);
    }
}

} // namespace

void Tarvos::layPlayerPictures() {
    const auto create = [](auto &cells, int reelNumber, int k) {
        cells[static_cast<std::size_t>(k)] = copyOfFirst(cells[1], reelNumber, k);
        cells[static_cast<std::size_t>(k)]->show();
    };
    for (int k = 2; k <= 9; ++k) {
        create(fam1, 1, k);
        create(fam2, 2, k);
    }
    for (int k = 2; k <= 14; ++k)
        create(fam3, 3, k);
    for (int k = 2; k <= 13; ++k) {
        create(fam4, 4, k);
        create(fam5, 5, k);
    }
    const QString folder = services.lifetime.programFolder();
    fillAndPlace(fam1, 1, folder);
    fillAndPlace(fam2, 2, folder);
    fillAndPlace(fam3, 3, folder);
    fillAndPlace(fam4, 4, folder);
    fillAndPlace(fam5, 5, folder);
}

} // namespace tarvos
