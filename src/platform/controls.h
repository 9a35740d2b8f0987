// The game window's controls: picture push buttons, labels, panels, picture boxes, marker images,
// line shapes drawn on the window surface, and picture lists indexed from 1. Geometry is in twips.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QWidget>

class QPainter;

namespace tarvos::platform {

// Places a widget at left, top with width x height, all in twips.
void placeTwips(QWidget *widget, int left, int top, int width, int height);
// Moves a widget to left, top in twips; its size stays.
void moveTwips(QWidget *widget, int left, int top);
// A font by family, point size and weight (point sizes such as 8.25 are kept).
QFont makeFont(const QString &family, double pointSize, bool bold);

// Texts from outside (a player's name, a stored value) shown as their characters. A button caption
// takes "&" for the mark of its shortcut letter, so each "&" is doubled; a window title takes "[*]"
// for its modified mark, so each "[*]" is doubled. A Label takes its caption as plain text always.
QString plainCaption(const QString &text);
QString plainTitle(const QString &text);

// Push button with a picture face or a caption and a 3-D bevel.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget *parent);

    void setPicture(const QPixmap &picture);
    const QPixmap &picture() const { return picture_; }
    void setCaption(const QString &caption) { setText(caption); }
    QString caption() const { return text(); }
    void setOnClick(std::function<void()> onClick) { onClick_ = std::move(onClick); }

    // The program's own press: runs the click handler at once, inside the caller, also when the
    // button is disabled or hidden.
    void press();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap picture_;
    std::function<void()> onClick_;
};

// Plain text on a transparent ground, never read as markup. A label sized to its text keeps its left
// and top and takes the size of its caption whenever the caption changes.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget *parent);

    void setCaption(const QString &caption);
    QString caption() const { return text(); }
    void setAutoSize(bool on);
    void setColour(const QColor &colour);

private:
    void fitToText();

    bool autoSize_ = false;
};

// Bevelled panel with a centred caption.
class Panel : public QFrame {
    Q_OBJECT
public:
    explicit Panel(QWidget *parent);

    void setCaption(const QString &caption);
    const QString &caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString caption_;
};

// Windowed box with a background colour; draws its picture at the picture's own size from its
// top-left corner, cut off at its edges. It can contain other controls.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent);

    void setPicture(const QPixmap &picture);
    const QPixmap &picture() const { return picture_; }
    // An invalid colour leaves the ground transparent.
    void setBackgroundColour(const QColor &colour);
    const QColor &backgroundColour() const { return background_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The picture has no transparency and fills the whole box.
    bool pictureCovers() const;
    // Marks the box opaque while it paints every pixel of itself.
    void updateOpacity();

    QPixmap picture_;
    QColor background_;
};

class OverlayLayer;

// A borderless picture box drawn in a layer above the other controls of its window rather than being a
// control of its own: showing or hiding it repaints its rectangle and nothing more. (Showing a control
// makes the toolkit ask the X server where the pointer is, a round trip each time while the pointer
// rests on the window.) It draws its picture at the picture's own size from its top-left corner, cut off
// at its edges, on a clear ground, takes no pointer events, and is hidden when made.
class OverlayBox {
public:
    void setPicture(const QPixmap &picture);
    const QPixmap &picture() const { return picture_; }
    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    bool isHidden() const { return hidden_; }
    // Shown, in a window that is shown too.
    bool isVisible() const;
    // In pixels of its window.
    const QRect &geometry() const { return geometry_; }
    // The window it lies in.
    QWidget *parentWidget() const;

private:
    friend class OverlayLayer;
    OverlayBox(OverlayLayer &layer, const QRect &geometry) : layer_(layer), geometry_(geometry) {}

    OverlayLayer &layer_;
    QRect geometry_;
    QPixmap picture_;
    bool hidden_ = true;
};

// The layer of overlay boxes of one window, above every control made in it before the layer. It covers
// just the box around its shown boxes (nothing while all are hidden), so the controls beneath move and
// repaint as if it were not there.
class OverlayLayer : public QWidget {
    Q_OBJECT
public:
    explicit OverlayLayer(QWidget *window);

    // A new box at geometry (pixels of the window), owned by the layer.
    OverlayBox *addBox(const QRect &geometry);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class OverlayBox;
    // Repaints the part of the window a box lies on, and fits the layer to the shown boxes.
    void changed(const OverlayBox &box);

    std::vector<std::unique_ptr<OverlayBox>> boxes_;
};

// Image in a container control: shows one picture from its top-left corner at the picture's own size.
// (The window's own images are drawn on its surface, as SurfaceImage.)
class ImageBox : public QWidget {
    Q_OBJECT
public:
    explicit ImageBox(QWidget *parent);

    void setPicture(const QPixmap &picture);
    const QPixmap &picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap picture_;
};

class Surface;

// A straight line drawn on the window surface beneath every windowed control. Not a widget. A change
// repaints the part of the surface the line covered and covers, nothing more.
class LineShape {
public:
    explicit LineShape(Surface &surface) : surface_(surface) {}

    // End points in twips of the surface.
    void setEnds(int x1, int y1, int x2, int y2);
    void setColour(const QColor &colour);
    // Pen width in pixels.
    void setWidth(int pixels);
    void setVisible(bool visible);

    int x1() const { return x1_; }
    int y1() const { return y1_; }
    int x2() const { return x2_; }
    int y2() const { return y2_; }
    const QColor &colour() const { return colour_; }
    int width() const { return width_; }
    bool isVisible() const { return visible_; }

    // The box around the part of the surface the line is drawn on: empty while hidden.
    QRect drawnRect() const;
    // The part of the surface the line is drawn on, as a few boxes along it: empty while hidden.
    QRegion drawnRegion() const;

    // Draws the part of the line that lies in part of the surface.
    void paint(QPainter &painter, const QRect &part) const;

private:
    // How far beyond its end points and its middle the line may touch a pixel.
    int margin() const;
    // Repaints where the line was drawn (before) and where it is drawn now.
    void changed(const QRegion &before);

    Surface &surface_;
    int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0; // end points in twips
    QColor colour_ = Qt::black;
    int width_ = 1;
    bool visible_ = true;
    mutable QImage stroke_; // the line drawn on its own box, made at its first paint after a change
};

// An image drawn on the window surface, above the lines and beneath every windowed control, rather than
// a control of its own: showing or hiding it repaints its rectangle and nothing more. It shows one
// picture from its top-left corner at the picture's own size and takes that size, so it answers the
// pointer over the picture only; while shown and enabled it reports the pointer moving over it.
class SurfaceImage {
public:
    explicit SurfaceImage(Surface &surface) : surface_(surface) {}

    void setPicture(const QPixmap &picture);
    const QPixmap &picture() const { return picture_; }
    void setOnMouseMove(std::function<void()> onMouseMove) { onMouseMove_ = std::move(onMouseMove); }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    bool isHidden() const { return hidden_; }
    // In pixels of the surface.
    void setGeometry(const QRect &geometry);
    const QRect &geometry() const { return geometry_; }

private:
    friend class Surface;
    // Repaints where the image was (before) and where it is now.
    void changed(const QRect &before);
    QRect drawnRect() const { return hidden_ ? QRect() : geometry_; }

    Surface &surface_;
    QRect geometry_;
    QPixmap picture_;
    bool enabled_ = true;
    bool hidden_ = false;
    std::function<void()> onMouseMove_;
};

// The window's client area: paints the background picture, then the visible line shapes, then the shown
// images; every child widget is drawn above them all.
class Surface : public QWidget {
    Q_OBJECT
public:
    explicit Surface(QWidget *parent);

    void setBackground(const QPixmap &picture);
    // A new line shape owned by the surface.
    LineShape *addLine();
    // A new image owned by the surface, shown, above those made before it.
    SurfaceImage *addImage();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    friend class LineShape;
    friend class SurfaceImage;
    // Repaints the part of region that no opaque control covers.
    void updateBeneathControls(const QRegion &region);

    QPixmap background_;
    std::vector<std::unique_ptr<LineShape>> lines_;
    std::vector<std::unique_ptr<SurfaceImage>> images_;
};

// Pictures by index from 1. An index out of range gives a null picture.
class PictureList {
public:
    void add(const QPixmap &picture) { pictures_.push_back(picture); }
    int count() const { return static_cast<int>(pictures_.size()); }
    QPixmap picture(int index) const;
    // Picture i with picture j drawn over it, the white of j transparent. Null when either is missing.
    QPixmap overlay(int i, int j) const;

private:
    std::vector<QPixmap> pictures_;
};

// The window's key preview: while on, every typed character goes to the handler before the focused
// control. The handler may replace the character (0 swallows it); the control then gets the result.
// It sees nothing while the window is disabled.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    explicit KeyPreview(QWidget *window);
    ~KeyPreview() override;

    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    void setOnKeyPress(std::function<void(int &)> onKeyPress) { onKeyPress_ = std::move(onKeyPress); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> window_;
    bool enabled_ = true;
    bool forwarding_ = false; // a replaced character is being delivered
    std::function<void(int &)> onKeyPress_;
};

} // namespace tarvos::platform
