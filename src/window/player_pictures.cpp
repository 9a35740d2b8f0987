// The player's pictures laid over the reel strips.
#include "platform/pictures/player_pictures.h"

#include <array>
#include <optional>
#include <vector>

#include <QPixmap>

#include "spin/core/tables.h"
#include "window/layout.h"
#include "window/tarvos.h"

namespace tarvos {

namespace {

static_assert(layout::kCellPicturePx == platform::kShownPicturePx, "a cell shows the decoded corner whole");

// A new element of a cell array: the container, place, size and colours of element 1, hidden.
platform::PictureBox *copyOfFirst(const platform::PictureBox *first, int reelNumber, int k) {
    auto *cell = new platform::PictureBox(first->parentWidget());
    cell->setObjectName(QStringLiteral("fam%1_%2").arg(reelNumber).arg(k));
    cell->setGeometry(first->geometry());
    cell->setBackgroundColour(first->backgroundColour());
    cell->hide();
    return cell;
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
    // Each file is read and decoded once, and all its cells show the one picture. A file whose decode
    // would take longer than a quick one is decoded beside the game once the window has been painted;
    // its cells show their ground until it is ready.
    const QString folder = services.lifetime.programFolder();
    std::array<QPixmap, 7> pictures;
    std::vector<std::pair<int, platform::PlayerPictureFile>> slow;
    for (int n = 1; n <= 6; ++n) {
        platform::PlayerPictureFile file =
            platform::PlayerPictureFile::open(platform::playerPicturePath(folder, n));
        if (!file.isOpen()) continue;
        if (const std::optional<QImage> picture = platform::decodePlayerPictureQuickly(file))
            pictures[static_cast<std::size_t>(n)] = QPixmap::fromImage(*picture);
        else
            slow.emplace_back(n, std::move(file));
    }
    // Reel 1 to 5, and within a reel element 1 upward.
    const auto eachCell = [this](const auto &visit) {
        for (int reelNumber = 1; reelNumber <= 5; ++reelNumber)
            for (int k = 1; k <= spin::picturecellcount[reelNumber]; ++k)
                visit(fam(reelNumber, k), spin::picturecells[reelNumber][k - 1]);
    };
    // The picture, then the place.
    eachCell([&](platform::PictureBox *box, const spin::PictureCell &at) {
        box->setPicture(pictures[static_cast<std::size_t>(at.picture)]);
        platform::moveTwips(box, 0, at.cell * layout::kCell);
    });
    pictureDecoder.startAfterPaint(*this, std::move(slow), [eachCell](int picture, const QImage &image) {
        const QPixmap pixmap = QPixmap::fromImage(image);
        eachCell([&](platform::PictureBox *box, const spin::PictureCell &at) {
            if (at.picture == picture) box->setPicture(pixmap);
        });
    });
}

} // namespace tarvos
