#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QTest>

#include "platform/controls.h"
#include "support/game_fixture.h"

namespace tarvos::platform {
namespace {

// Makes the application before the fixture's widgets.
struct WithApplication {
    WithApplication() { support::ensureApplication(); }
};

class Controls : public ::testing::Test, private WithApplication {
protected:
    Controls() {
        window.resize(400, 300);
        window.show();
    }
    QWidget window;
};

TEST_F(Controls, ProgramPressRunsTheClickAtOnceEvenWhenDisabledOrHidden) {
    auto *button = new PictureButton(&window);
    int clicks = 0;
    button->setOnClick([&] { ++clicks; });
    button->setEnabled(false);
    button->press();
    button->setEnabled(true);
    button->hide();
    button->press();
    EXPECT_EQ(clicks, 2);
}

TEST_F(Controls, UserClickRunsTheClickOnlyWhenEnabledAndVisible) {
    auto *button = new PictureButton(&window);
    button->setGeometry(10, 10, 80, 40);
    button->show();
    int clicks = 0;
    button->setOnClick([&] { ++clicks; });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Controls, AnImageTakesItsPicturesSizeFromItsTopLeftCorner) {
    auto *marker = new ImageBox(&window);
    marker->setGeometry(130 / 15, 720 / 15, 52, 27); // its place at design, larger than its picture
    QPixmap picture(45, 25);
    picture.fill(Qt::red);
    marker->setPicture(picture);
    marker->show();
    EXPECT_EQ(marker->geometry(), QRect(130 / 15, 720 / 15, 45, 25));
    const QImage shown = marker->grab().toImage();
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(44, 24), QColor(Qt::red));
}

TEST_F(Controls, ALabelShowsMarkupAsItsCharacters) {
    auto *label = new Label(&window);
    label->setAutoSize(true);
    label->setCaption(QStringLiteral("<b>1</b>"));
    // As markup the tags would vanish and the label take the width of a bold "1".
    EXPECT_EQ(label->width(), label->fontMetrics().horizontalAdvance(QStringLiteral("<b>1</b>")));
    EXPECT_GE(label->sizeHint().width(), label->width());
}

TEST(PlainTexts, ShortcutAndTitleMarksAreDoubledSoTheyShowAsTyped) {
    EXPECT_EQ(plainCaption(QStringLiteral("A&B&&")), "A&&B&&&&");
    EXPECT_EQ(plainTitle(QStringLiteral("x[*]y[*][*]")), "x[*][*]y[*][*][*][*]");
    EXPECT_EQ(plainCaption(QStringLiteral("<b>x</b>")), "<b>x</b>");
}

TEST(PictureListTest, IndexesFromOneAndGivesNullOutOfRange) {
    support::ensureApplication();
    PictureList list;
    QPixmap a(4, 4), b(8, 8);
    a.fill(Qt::red);
    b.fill(Qt::blue);
    list.add(a);
    list.add(b);
    EXPECT_EQ(list.picture(1).size(), QSize(4, 4));
    EXPECT_EQ(list.picture(2).size(), QSize(8, 8));
    EXPECT_TRUE(list.picture(0).isNull());
    EXPECT_TRUE(list.picture(3).isNull());
    EXPECT_TRUE(list.overlay(1, 3).isNull());
}

TEST(PictureListTest, OverlayDrawsTheSecondPictureOverTheFirstWithItsWhiteTransparent) {
    support::ensureApplication();
    QImage base(10, 10, QImage::Format_RGB32);
    base.fill(Qt::red);
    QImage top(10, 10, QImage::Format_RGB32);
    top.fill(Qt::white);
    for (int y = 3; y < 7; ++y)
        for (int x = 3; x < 7; ++x)
            top.setPixelColor(x, y, Qt::blue);
    PictureList list;
    list.add(QPixmap::fromImage(base));
    list.add(QPixmap::fromImage(top));
    const QImage result = list.overlay(1, 2).toImage();
    EXPECT_EQ(result.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(result.pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(list.picture(2).toImage().pixelColor(0, 0), QColor(Qt::white)) << "the list keeps its pictures";
}

TEST_F(Controls, LinesAreDrawnOnTheSurfaceBeneathItsControls) {
    Surface surface(nullptr);
    surface.resize(100, 100);
    LineShape *line = surface.addLine();
    line->setEnds(0, 50 * 15, 99 * 15, 50 * 15);
    line->setColour(Qt::green);
    line->setWidth(10);
    auto *box = new PictureBox(&surface);
    box->setBackgroundColour(Qt::blue);
    box->setGeometry(40, 40, 20, 20);
    surface.show();
    const QImage shot = surface.grab().toImage();
    EXPECT_EQ(shot.pixelColor(10, 50), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(50, 50), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(10, 20), QColor(Qt::white));
    line->setVisible(false);
    EXPECT_EQ(surface.grab().toImage().pixelColor(10, 50), QColor(Qt::white));
}

// What the surface has painted (its backing store) after each change, set beside a whole new drawing of
// it, and the region each change repainted.
class SurfaceRepaints : public QObject {
public:
    explicit SurfaceRepaints(Surface &surface) : surface_(surface) { surface.installEventFilter(this); }

    // Lets the repaint of a change run; the region it painted.
    QRegion settle() {
        painted_ = {};
        QCoreApplication::processEvents();
        return painted_;
    }
    QImage shown() const {
        return surface_.screen()
            ->grabWindow(surface_.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage drawnAfresh() const { return surface_.grab().toImage().convertToFormat(QImage::Format_RGB32); }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) painted_ += static_cast<QPaintEvent *>(event)->region();
        return false;
    }

private:
    Surface &surface_;
    QRegion painted_;
};

// A change of a line repaints the place it was drawn and the place it is drawn now, with the pen's width
// around them, and nothing else; the surface then shows exactly what a whole repaint draws, also where
// the line passes under a windowed control.
TEST_F(Controls, ALineChangeRepaintsOnlyWhereTheLineWasAndIsAndLeavesNoTrace) {
    Surface surface(nullptr);
    surface.resize(240, 160);
    QImage ground(240, 160, QImage::Format_RGB32);
    for (int y = 0; y < ground.height(); ++y)
        for (int x = 0; x < ground.width(); ++x)
            ground.setPixel(x, y, qRgb(x, y, (x * y) & 0xff));
    surface.setBackground(QPixmap::fromImage(ground));
    auto *box = new PictureBox(&surface);
    box->setBackgroundColour(Qt::blue);
    box->setGeometry(100, 40, 40, 80);
    LineShape *a = surface.addLine();
    LineShape *b = surface.addLine();
    a->setWidth(10);
    b->setWidth(10);
    a->setVisible(false);
    b->setEnds(20 * 15, 140 * 15, 60 * 15, 120 * 15);
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    SurfaceRepaints repaints(surface);
    repaints.settle();

    const QRect wholeSurface = surface.rect();
    // The part of the surface within the pen's reach of a line from (x1, y1) to (x2, y2), in pixels.
    const auto reach = [](int x1, int y1, int x2, int y2) {
        return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)))
            .adjusted(-8, -8, 8, 8);
    };
    struct Step {
        const char *what;
        std::function<void()> change;
        QRegion allowed; // where the change may repaint
    };
    const std::vector<Step> steps = {
        {"shown across the box",
         [&] {
             a->setEnds(30 * 15, 20 * 15, 200 * 15, 100 * 15);
             a->setVisible(true);
         },
         reach(30, 20, 200, 100)},
        {"recoloured", [&] { a->setColour(Qt::red); }, reach(30, 20, 200, 100)},
        {"moved", [&] { a->setEnds(10 * 15, 80 * 15, 220 * 15, 70 * 15); },
         QRegion(reach(30, 20, 200, 100)) + reach(10, 80, 220, 70)},
        {"hidden", [&] { a->setVisible(false); }, reach(10, 80, 220, 70)},
        {"moved and recoloured while hidden",
         [&] {
             a->setEnds(0, 0, 15 * 15, 15 * 15);
             a->setColour(Qt::green);
         },
         QRegion()},
        {"the other line recoloured", [&] { b->setColour(Qt::yellow); }, reach(20, 140, 60, 120)},
        {"given the same ends again", [&] { b->setEnds(20 * 15, 140 * 15, 60 * 15, 120 * 15); }, QRegion()},
    };
    for (const Step &step : steps) {
        step.change();
        const QRegion painted = repaints.settle();
        EXPECT_TRUE((painted - step.allowed).isEmpty())
            << step.what << ": repainted " << painted.boundingRect().width() << " x "
            << painted.boundingRect().height() << " of " << wholeSurface.width() << " x "
            << wholeSurface.height();
        EXPECT_EQ(repaints.shown(), repaints.drawnAfresh()) << step.what;
    }
}

// The boxes a line repaints hold every pixel its drawing changes, at any slant, direction and pen width,
// and for a long slanted line they are a small part of its bounding box.
TEST_F(Controls, TheBoxesALineRepaintsHoldItsWholeStrokeAndLittleElse) {
    struct Case {
        const char *what;
        int x1, y1, x2, y2, width; // pixels
        int smaller;               // the boxes are at least this many times smaller than the bounding box
    };
    const std::vector<Case> cases = {
        {"level", 10, 100, 230, 100, 10, 1},
        {"upright", 120, 5, 120, 195, 10, 1},
        {"diagonal", 10, 10, 230, 190, 10, 4},
        {"steep, right to left", 200, 5, 150, 195, 10, 1},
        {"shallow, upwards", 5, 150, 235, 120, 10, 1},
        {"diagonal, one pixel wide", 230, 10, 10, 190, 1, 4},
        {"diagonal, wide pen", 20, 180, 220, 30, 25, 2},
    };
    Surface surface(nullptr);
    surface.resize(240, 200);
    LineShape *line = surface.addLine();
    line->setColour(Qt::darkMagenta);
    for (const Case &c : cases) {
        line->setVisible(false);
        line->setEnds(c.x1 * 15, c.y1 * 15, c.x2 * 15, c.y2 * 15);
        line->setWidth(c.width);
        const QImage without = surface.grab().toImage().convertToFormat(QImage::Format_RGB32);
        line->setVisible(true);
        const QImage with = surface.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRegion boxes = line->drawnRegion();
        int changed = 0, outside = 0;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x) {
                if (with.pixel(x, y) == without.pixel(x, y)) continue;
                ++changed;
                if (!boxes.contains(QPoint(x, y))) ++outside;
            }
        EXPECT_GT(changed, 0) << c.what;
        EXPECT_EQ(outside, 0) << c.what;
        long area = 0;
        for (const QRect &r : boxes)
            area += long(r.width()) * r.height();
        const QRect box = line->drawnRect();
        EXPECT_EQ(boxes.boundingRect(), box) << c.what;
        EXPECT_LE(area * c.smaller, long(box.width()) * box.height()) << c.what << ": " << area << " px";
        EXPECT_LT(boxes.rectCount(), 64) << c.what;
    }
}

// Where an opaque control covers a line, a change of the line shows nothing there: the control is not
// repainted for it.
TEST_F(Controls, ALineChangeLeavesTheOpaqueControlsAboveItUnpainted) {
    Surface surface(nullptr);
    surface.resize(240, 160);
    auto *cover = new PictureBox(&surface);
    cover->setBackgroundColour(Qt::blue);
    cover->setGeometry(60, 20, 120, 120);
    auto *clear = new PictureBox(&surface); // no ground: the line shows through it
    clear->setGeometry(190, 60, 40, 40);
    LineShape *line = surface.addLine();
    line->setWidth(10);
    line->setVisible(false);
    line->setEnds(10 * 15, 80 * 15, 230 * 15, 80 * 15);
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    QCoreApplication::processEvents();
    SurfaceRepaints repaints(surface);
    QRegion coverPainted, clearPainted;
    const auto recordOn = [](QWidget *widget, QRegion &into) {
        struct Recorder : QObject {
            QRegion &into;
            Recorder(QRegion &r, QObject *parent) : QObject(parent), into(r) {}
            bool eventFilter(QObject *, QEvent *event) override {
                if (event->type() == QEvent::Paint) into += static_cast<QPaintEvent *>(event)->region();
                return false;
            }
        };
        widget->installEventFilter(new Recorder(into, widget));
    };
    recordOn(cover, coverPainted);
    recordOn(clear, clearPainted);
    line->setVisible(true);
    const QRegion painted = repaints.settle();
    EXPECT_TRUE(coverPainted.isEmpty());
    EXPECT_FALSE(clearPainted.isEmpty());
    EXPECT_FALSE(painted.intersects(cover->geometry()));
    EXPECT_EQ(repaints.shown(), repaints.drawnAfresh());
}

// Boxes of an overlay blink above an opaque strip: every show, hide and change of picture (also while
// shown) reaches the screen exactly as a fresh drawing of the window has it. While all are hidden the
// layer covers nothing, so it never stands in the way of the strip beneath.
TEST_F(Controls, OverlayBoxesReachTheScreenAsAFreshDrawingHasThem) {
    PictureBox reelWindow(nullptr);
    reelWindow.setBackgroundColour(Qt::black);
    reelWindow.resize(60, 180);
    auto *strip = new PictureBox(&reelWindow);
    QImage stripPicture(60, 600, QImage::Format_RGB32);
    for (int y = 0; y < stripPicture.height(); ++y)
        for (int x = 0; x < stripPicture.width(); ++x)
            stripPicture.setPixel(x, y, qRgb(x * 4, y % 256, 90));
    strip->setPicture(QPixmap::fromImage(stripPicture));
    strip->setGeometry(0, -200, 60, 600);
    auto *layer = new OverlayLayer(&reelWindow);
    std::vector<OverlayBox *> boxes;
    for (int row = 0; row < 3; ++row)
        boxes.push_back(layer->addBox(QRect(0, row * 60, 60, 60)));
    // A picture with a clear part, and one smaller than its box.
    QImage ring(60, 60, QImage::Format_ARGB32);
    ring.fill(Qt::transparent);
    for (int y = 10; y < 50; ++y)
        for (int x = 10; x < 50; ++x)
            ring.setPixel(x, y, (x < 20 || x >= 40 || y < 20 || y >= 40) ? qRgb(250, 200, 0) : 0);
    QImage small(30, 30, QImage::Format_RGB32);
    small.fill(Qt::white);
    for (OverlayBox *box : boxes)
        box->setPicture(QPixmap::fromImage(ring));
    reelWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&reelWindow));
    QCoreApplication::processEvents();

    const auto shownEqualsAfresh = [&](const char *step) {
        QCoreApplication::processEvents();
        const QImage shown = reelWindow.screen()
                                 ->grabWindow(reelWindow.winId())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage afresh = reelWindow.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, afresh) << step;
    };
    EXPECT_TRUE(layer->geometry().isEmpty());
    const struct Step {
        const char *what;
        std::function<void()> apply;
    } steps[] = {
        {"top shown", [&] { boxes[0]->show(); }},
        {"bottom shown too", [&] { boxes[2]->show(); }},
        {"bottom's picture changed while shown", [&] { boxes[2]->setPicture(QPixmap::fromImage(small)); }},
        {"middle hidden and given a picture", [&] { boxes[1]->setPicture(QPixmap::fromImage(small)); }},
        {"top hidden", [&] { boxes[0]->hide(); }},
        {"middle shown", [&] { boxes[1]->show(); }},
        {"bottom hidden", [&] { boxes[2]->hide(); }},
        {"middle hidden", [&] { boxes[1]->hide(); }},
    };
    for (const Step &step : steps) {
        step.apply();
        shownEqualsAfresh(step.what);
    }
    EXPECT_TRUE(layer->geometry().isEmpty());
    EXPECT_TRUE(boxes[1]->isHidden());
    boxes[1]->show();
    EXPECT_TRUE(boxes[1]->isVisible());
    reelWindow.hide();
    EXPECT_FALSE(boxes[1]->isHidden());
    EXPECT_FALSE(boxes[1]->isVisible()); // hiding its window hides the box
}

// An image on the surface takes its picture's size; its showing, hiding and moving repaint its own
// rectangles only and reach the screen as a fresh drawing has them, above a line and beneath a control.
// The pointer moving over it is reported while it is shown and enabled, and not through a control.
TEST_F(Controls, SurfaceImagesRepaintTheirOwnPlaceAndReportThePointerOverThemWhileShownAndEnabled) {
    Surface surface(nullptr);
    surface.resize(240, 160);
    LineShape *line = surface.addLine();
    line->setWidth(10);
    line->setColour(Qt::red);
    line->setEnds(0, 40 * 15, 240 * 15, 40 * 15);
    SurfaceImage *image = surface.addImage();
    image->setGeometry(QRect(20, 30, 100, 100));
    QImage picture(45, 25, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 5; y < 20; ++y)
        for (int x = 0; x < 45; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 200 + x));
    image->setPicture(QPixmap::fromImage(picture));
    EXPECT_EQ(image->geometry(), QRect(20, 30, 45, 25));
    auto *cover = new PictureBox(&surface);
    cover->setBackgroundColour(Qt::darkGreen);
    cover->setGeometry(50, 30, 30, 30); // over the image's right-hand part
    int moves = 0;
    image->setOnMouseMove([&] { ++moves; });
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
    SurfaceRepaints repaints(surface);
    repaints.settle();

    const struct Step {
        const char *what;
        std::function<void()> apply;
        QRegion repainted;
    } steps[] = {
        {"hidden", [&] { image->hide(); }, QRegion(20, 30, 30, 25)},
        {"shown", [&] { image->show(); }, QRegion(20, 30, 30, 25)},
        {"moved", [&] { image->setGeometry(QRect(100, 100, 45, 25)); },
         QRegion(20, 30, 30, 25) + QRect(100, 100, 45, 25)},
    };
    for (const Step &step : steps) {
        step.apply();
        EXPECT_EQ(repaints.settle(), step.repainted) << step.what;
        EXPECT_EQ(repaints.shown(), repaints.drawnAfresh()) << step.what;
    }

    const auto pointAt = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), surface.mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&surface, &move);
    };
    pointAt({110, 110});
    EXPECT_EQ(moves, 1);
    pointAt({150, 110}); // beside it
    image->setEnabled(false);
    pointAt({110, 110});
    image->setEnabled(true);
    image->hide();
    pointAt({110, 110});
    EXPECT_EQ(moves, 1);
    image->show();
    image->setGeometry(QRect(20, 30, 45, 25));
    pointAt({60, 40}); // a move the control passes on to the surface
    EXPECT_EQ(moves, 1);
    pointAt({30, 40});
    EXPECT_EQ(moves, 2);
}

TEST_F(Controls, PictureBoxDrawsItsPictureFromTheTopLeftCutAtItsEdges) {
    auto *box = new PictureBox(&window);
    box->setGeometry(0, 0, 30, 30);
    box->setBackgroundColour(Qt::black);
    QPixmap picture(40, 10);
    picture.fill(Qt::yellow);
    box->setPicture(picture);
    box->show();
    const QImage shot = box->grab().toImage();
    EXPECT_EQ(shot.size(), QSize(30, 30));
    EXPECT_EQ(shot.pixelColor(29, 5), QColor(Qt::yellow));
    EXPECT_EQ(shot.pixelColor(5, 20), QColor(Qt::black));
}

// A box paints only itself: where it has neither picture nor background colour, or its picture is
// transparent, what lies beneath it shows; a tall picture moved up shows its lower part, and nothing of
// it stays behind at its old place.
TEST_F(Controls, PictureBoxShowsWhatLiesBeneathWhereItPaintsNothing) {
    Surface surface(nullptr);
    surface.resize(100, 100);
    const auto boxWith = [&](const QImage &picture, int left, int height) {
        auto *box = new PictureBox(&surface);
        box->setGeometry(left, 0, 20, height);
        box->setPicture(QPixmap::fromImage(picture));
        return box;
    };
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(Qt::red);
    QImage holed(20, 20, QImage::Format_ARGB32);
    holed.fill(Qt::blue);
    holed.setPixelColor(15, 15, Qt::transparent);
    QImage tall(20, 60, QImage::Format_RGB32);
    tall.fill(Qt::green);
    for (int y = 30; y < 60; ++y)
        for (int x = 0; x < 20; ++x)
            tall.setPixelColor(x, y, Qt::yellow);
    boxWith(small, 0, 20);
    boxWith(holed, 30, 20);
    PictureBox *strip = boxWith(tall, 60, 60);
    surface.show();
    QCoreApplication::processEvents();
    strip->move(60, 20);
    QCoreApplication::processEvents();
    strip->move(60, -20);
    QCoreApplication::processEvents();
    const QImage shot = surface.grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(15, 15), QColor(Qt::white)) << "beside a small picture";
    EXPECT_EQ(shot.pixelColor(35, 5), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(45, 15), QColor(Qt::white)) << "through a transparent pixel";
    EXPECT_EQ(shot.pixelColor(70, 5), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(70, 15), QColor(Qt::yellow)) << "the lower part of the moved picture";
    EXPECT_EQ(shot.pixelColor(70, 39), QColor(Qt::yellow));
    EXPECT_EQ(shot.pixelColor(70, 45), QColor(Qt::white)) << "nothing of the moved box at its old place";
}

class KeyPreviewTest : public Controls {
protected:
    KeyPreviewTest() {
        edit = new QLineEdit(&window);
        edit->show();
        edit->setFocus();
    }
    QLineEdit *edit;
    KeyPreview preview{&window};
};

TEST_F(KeyPreviewTest, HandlerSeesEachTypedCharacterFirstAndMayReplaceOrSwallowIt) {
    std::vector<int> seen;
    preview.setOnKeyPress([&](int &key) {
        seen.push_back(key);
        if (key == 'a') key = ' ';
        if (key == 'x') key = 0;
    });
    QTest::keyClicks(edit, "abx");
    EXPECT_EQ(seen, (std::vector<int>{'a', 'b', 'x'}));
    EXPECT_EQ(edit->text(), QStringLiteral(" b"));
}

TEST_F(KeyPreviewTest, TabMovesTheFocusAndTheHandlerNeverSeesIt) {
    auto *next = new QLineEdit(&window);
    next->show();
    int calls = 0;
    preview.setOnKeyPress([&](int &key) {
        ++calls;
        key = ' ';
    });
    QTest::keyClick(edit, Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(window.focusWidget(), next);
}

TEST_F(KeyPreviewTest, WhileOffTheHandlerSeesNothing) {
    int calls = 0;
    preview.setOnKeyPress([&](int &) { ++calls; });
    preview.setEnabled(false);
    QTest::keyClicks(edit, "ab");
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
}

// A replacement is a typed character, not a key: the space a letter becomes is no press of a button.
TEST_F(KeyPreviewTest, AReplacedSpaceIsACharacterAndPressesNoFocusedButton) {
    auto *button = new PictureButton(&window);
    button->show();
    button->setFocus();
    int clicks = 0;
    button->setOnClick([&] { ++clicks; });
    preview.setOnKeyPress([](int &key) { key = ' '; });
    QTest::keyClick(button, Qt::Key_Q, Qt::NoModifier);
    QTest::keyClick(button, Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(clicks, 0);
    preview.setOnKeyPress([](int &) {}); // a real space, left as it is, still presses the button
    QTest::keyClick(button, Qt::Key_Space, Qt::NoModifier);
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace tarvos::platform
