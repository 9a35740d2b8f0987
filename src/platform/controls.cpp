#include "platform/controls.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

#include "platform/twips.h"

namespace tarvos::platform {

void placeTwips(QWidget *widget, int left, int top, int width, int height) {
    widget->setGeometry(twipsRect(left, top, width, height));
}

void moveTwips(QWidget *widget, int left, int top) {
    widget->move(px(left), px(top));
}

QFont makeFont(const QString &family, double pointSize, bool bold) {
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QString plainCaption(const QString &text) {
    return QString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString plainTitle(const QString &text) {
    return QString(text).replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

// ---------------------------------------------------------------------------------------------
PictureButton::PictureButton(QWidget *parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // A user click reaches the handler only through clicked(), which Qt sends for enabled, visible
    // buttons alone; press() calls the handler directly.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onClick_) onClick_();
    });
}

void PictureButton::setPicture(const QPixmap &picture) {
    picture_ = picture;
    update();
}

void PictureButton::press() {
    if (onClick_) onClick_();
}

void PictureButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const bool down = isDown();
    painter.fillRect(rect(), palette().button());
    const int offset = down ? 1 : 0;
    if (!picture_.isNull()) {
        QPixmap face = picture_;
        if (!isEnabled()) {
            QStyleOption option;
            option.initFrom(this);
            face = style()->generatedIconPixmap(QIcon::Disabled, picture_, &option);
        }
        const QPoint at((width() - face.width()) / 2 + offset, (height() - face.height()) / 2 + offset);
        painter.drawPixmap(at, face);
    }
    if (!text().isEmpty()) {
        painter.setPen(isEnabled() ? palette().buttonText().color() : palette().mid().color());
        painter.setFont(font());
        painter.drawText(rect().translated(offset, offset), Qt::AlignCenter | Qt::TextWordWrap, text());
    }
    qDrawShadePanel(&painter, rect(), palette(), down, 2);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(4, 4, -4, -4);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

// ---------------------------------------------------------------------------------------------
Label::Label(QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setMargin(0);
    setIndent(0);
    setWordWrap(false);
    setAutoFillBackground(false);
}

void Label::setCaption(const QString &caption) {
    setText(caption);
    if (autoSize_) fitToText();
}

void Label::setAutoSize(bool on) {
    autoSize_ = on;
    if (on) fitToText();
}

void Label::setColour(const QColor &colour) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void Label::fitToText() {
    const QFontMetrics metrics(font());
    const int w = metrics.horizontalAdvance(text());
    resize(w, metrics.height());
}

// ---------------------------------------------------------------------------------------------
Panel::Panel(QWidget *parent) : QFrame(parent) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(p);
}

void Panel::setCaption(const QString &caption) {
    caption_ = caption;
    update();
}

void Panel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), false, 2);
    painter.setPen(palette().windowText().color());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, caption_);
}

// ---------------------------------------------------------------------------------------------
void SurfaceImage::setPicture(const QPixmap &picture) {
    const QRect before = drawnRect();
    picture_ = picture;
    if (!picture_.isNull()) geometry_.setSize(picture_.deviceIndependentSize().toSize());
    changed(before);
}

void SurfaceImage::setVisible(bool visible) {
    if (hidden_ == !visible) return;
    const QRect before = drawnRect();
    hidden_ = !visible;
    changed(before);
}

void SurfaceImage::setGeometry(const QRect &geometry) {
    const QRect before = drawnRect();
    geometry_ = geometry;
    changed(before);
}

void SurfaceImage::changed(const QRect &before) {
    QRegion region(before);
    region += drawnRect();
    if (!region.isEmpty()) surface_.updateBeneathControls(region);
}

// ---------------------------------------------------------------------------------------------
PictureBox::PictureBox(QWidget *parent) : QWidget(parent) {}

void PictureBox::setPicture(const QPixmap &picture) {
    picture_ = picture;
    updateOpacity();
    update();
}

void PictureBox::setBackgroundColour(const QColor &colour) {
    background_ = colour;
    updateOpacity();
    update();
}

bool PictureBox::pictureCovers() const {
    if (picture_.isNull() || picture_.hasAlphaChannel()) return false;
    const QSize size = picture_.deviceIndependentSize().toSize();
    return size.width() >= width() && size.height() >= height();
}

void PictureBox::updateOpacity() {
    // A box that paints every one of its pixels tells Qt so: nothing beneath it is painted for it, and
    // moving it scrolls what is already drawn, so only the part that comes into view is painted.
    const bool opaque = pictureCovers() || (background_.isValid() && background_.alpha() == 255);
    if (testAttribute(Qt::WA_OpaquePaintEvent) != opaque) setAttribute(Qt::WA_OpaquePaintEvent, opaque);
}

void PictureBox::resizeEvent(QResizeEvent *event) {
    updateOpacity();
    QWidget::resizeEvent(event);
}

void PictureBox::paintEvent(QPaintEvent *event) {
    // Qt clips the painter to the region that needs painting; only the part of the picture inside it
    // is drawn, so a tall picture of which a strip comes into view costs no more than that strip.
    QPainter painter(this);
    if (background_.isValid() && !pictureCovers()) painter.fillRect(rect(), background_);
    if (picture_.isNull()) return;
    const QRect part = event->rect() & QRect(QPoint(0, 0), picture_.deviceIndependentSize().toSize());
    if (part.isEmpty()) return;
    const qreal scale = picture_.devicePixelRatio();
    painter.drawPixmap(
        QRectF(part), picture_,
        QRectF(part.x() * scale, part.y() * scale, part.width() * scale, part.height() * scale));
}

// ---------------------------------------------------------------------------------------------
void OverlayBox::setPicture(const QPixmap &picture) {
    picture_ = picture;
    if (!hidden_) layer_.changed(*this);
}

void OverlayBox::setVisible(bool visible) {
    if (hidden_ == !visible) return;
    hidden_ = !visible;
    layer_.changed(*this);
}

bool OverlayBox::isVisible() const {
    return !hidden_ && layer_.isVisible();
}

QWidget *OverlayBox::parentWidget() const {
    return layer_.parentWidget();
}

OverlayLayer::OverlayLayer(QWidget *window) : QWidget(window) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(QRect());
}

OverlayBox *OverlayLayer::addBox(const QRect &geometry) {
    boxes_.push_back(std::unique_ptr<OverlayBox>(new OverlayBox(*this, geometry)));
    return boxes_.back().get();
}

void OverlayLayer::changed(const OverlayBox &box) {
    QRect covered;
    for (const auto &each : boxes_)
        if (!each->hidden_) covered |= each->geometry_;
    // The toolkit repaints all that a change of the layer's place uncovers or covers. A box within the
    // layer is repainted as part of the layer, which repaints whatever lies beneath it there too. (An
    // update of the window itself would not do: the toolkit skips the parts of a window its opaque
    // controls cover, the strip beneath the layer among them.)
    if (covered != geometry()) setGeometry(covered);
    const QRect within = box.geometry_.translated(-pos()) & rect();
    if (!within.isEmpty()) update(within);
}

void OverlayLayer::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    for (const auto &box : boxes_) {
        if (box->hidden_ || box->picture_.isNull()) continue;
        const QRect at = box->geometry_.translated(-pos());
        const QRect part = at & event->rect();
        if (part.isEmpty()) continue;
        painter.setClipRect(part);
        painter.drawPixmap(at.topLeft(), box->picture_);
    }
}

// ---------------------------------------------------------------------------------------------
ImageBox::ImageBox(QWidget *parent) : QWidget(parent) {}

void ImageBox::setPicture(const QPixmap &picture) {
    picture_ = picture;
    // Not stretched: the box takes the picture's size, from its top-left corner, so it answers the
    // pointer over the picture only.
    if (!picture_.isNull()) resize(picture_.deviceIndependentSize().toSize());
    update();
}

void ImageBox::paintEvent(QPaintEvent *) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
}

// ---------------------------------------------------------------------------------------------
void LineShape::setEnds(int x1, int y1, int x2, int y2) {
    if (x1 == x1_ && y1 == y1_ && x2 == x2_ && y2 == y2_) return;
    const QRegion before = drawnRegion();
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    stroke_ = QImage();
    changed(before);
}

void LineShape::setColour(const QColor &colour) {
    if (colour == colour_) return;
    const QRegion before = drawnRegion();
    colour_ = colour;
    stroke_ = QImage();
    changed(before);
}

void LineShape::setWidth(int pixels) {
    if (pixels == width_) return;
    const QRegion before = drawnRegion();
    width_ = pixels;
    stroke_ = QImage();
    changed(before);
}

void LineShape::setVisible(bool visible) {
    if (visible_ == visible) return;
    const QRegion before = drawnRegion();
    visible_ = visible;
    changed(before);
}

int LineShape::margin() const {
    // The round caps reach half the pen's width beyond either end, in every direction; the antialiased
    // edge may touch one pixel more.
    return std::max(width_, 1) / 2 + 2;
}

QRect LineShape::drawnRect() const {
    if (!visible_) return {};
    const int m = margin();
    const QPoint a(px(x1_), px(y1_));
    const QPoint b(px(x2_), px(y2_));
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())))
        .adjusted(-m, -m, m, m);
}

QRegion LineShape::drawnRegion() const {
    if (!visible_) return {};
    const int m = margin();
    const QPoint a(px(x1_), px(y1_));
    const QPoint b(px(x2_), px(y2_));
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    // The bounding box of a slanted line is mostly empty. Cut the line into pieces and take the box of
    // each, widened by the margin: it holds every pixel within the margin of its piece, so the boxes
    // together hold the whole stroke. With k pieces they cover about along * across / k +
    // 2 * margin * (along + across) + 4 * margin^2 * k pixels, least near k = sqrt(along * across) /
    // (2 * margin); a few more pieces than that add little area but many rectangles to paint.
    const double along = std::max(std::abs(dx), std::abs(dy));
    const double across = std::min(std::abs(dx), std::abs(dy));
    constexpr int kMostPieces = 16;
    const int pieces =
        std::clamp(static_cast<int>(std::lround(std::sqrt(along * across) / (2.0 * m))), 1, kMostPieces);
    QRegion region;
    for (int i = 0; i < pieces; ++i) {
        const double xa = a.x() + dx * i / pieces, ya = a.y() + dy * i / pieces;
        const double xb = a.x() + dx * (i + 1) / pieces, yb = a.y() + dy * (i + 1) / pieces;
        const QPoint low(static_cast<int>(std::floor(std::min(xa, xb))),
                         static_cast<int>(std::floor(std::min(ya, yb))));
        const QPoint high(static_cast<int>(std::ceil(std::max(xa, xb))),
                          static_cast<int>(std::ceil(std::max(ya, yb))));
        region += QRect(low, high).adjusted(-m, -m, m, m);
    }
    return region;
}

void LineShape::paint(QPainter &painter, const QRect &part) const {
    const QRect box = drawnRect();
    const QRect area = box & part;
    if (area.isEmpty() || !drawnRegion().intersects(area)) return;
    // A wide antialiased stroke costs far more to lay out and fill than to copy, and a repaint of a few
    // boxes along the line would stroke it once for each: the stroke is drawn once, into a picture of
    // its own box, and each repaint copies the part it needs. A full repaint copies it the same way, so
    // both give the same pixels.
    const qreal ratio = painter.device()->devicePixelRatio();
    if (stroke_.isNull()) {
        stroke_ = QImage((QSizeF(box.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        stroke_.setDevicePixelRatio(ratio);
        stroke_.fill(Qt::transparent);
        QPainter onStroke(&stroke_);
        onStroke.setRenderHint(QPainter::Antialiasing);
        onStroke.translate(-box.topLeft());
        onStroke.setPen(QPen(colour_, width_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        onStroke.drawLine(px(x1_), px(y1_), px(x2_), px(y2_));
    }
    const QRect from = area.translated(-box.topLeft());
    painter.drawImage(
        QRectF(area), stroke_,
        QRectF(from.x() * ratio, from.y() * ratio, from.width() * ratio, from.height() * ratio));
}

void LineShape::changed(const QRegion &before) {
    // A flash tick changes a few segments; repainting the whole surface, or even the bounding box of a
    // slanted segment, would redraw most of the reels many times a second.
    surface_.updateBeneathControls(before.united(drawnRegion()));
}

Surface::Surface(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The images report the pointer moving over them with no button held.
    setMouseTracking(true);
}

void Surface::setBackground(const QPixmap &picture) {
    background_ = picture;
    update();
}

void Surface::updateBeneathControls(const QRegion &region) {
    // A line runs beneath the windowed controls, so where an opaque one covers it a change of the line
    // shows nothing; repainting there would only redraw that control (a reel, under most of a line).
    QRegion shown = region;
    for (QObject *object : children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child || child->isWindow() || !child->isVisible() ||
            !child->testAttribute(Qt::WA_OpaquePaintEvent) || !child->mask().isEmpty())
            continue;
        shown -= child->geometry();
        if (shown.isEmpty()) return;
    }
    update(shown);
}

LineShape *Surface::addLine() {
    lines_.push_back(std::make_unique<LineShape>(*this));
    return lines_.back().get();
}

SurfaceImage *Surface::addImage() {
    images_.push_back(std::make_unique<SurfaceImage>(*this));
    return images_.back().get();
}

void Surface::mouseMoveEvent(QMouseEvent *event) {
    QWidget::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    // A move over a control reaches the surface when the control passes it on; the images beneath the
    // control are not under the pointer then.
    if (childAt(at)) return;
    for (auto image = images_.rbegin(); image != images_.rend(); ++image) {
        if (!(*image)->drawnRect().contains(at)) continue;
        if ((*image)->enabled_ && (*image)->onMouseMove_) (*image)->onMouseMove_();
        return;
    }
}

void Surface::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Each rectangle of the region is painted under a clip of its own: Qt fills and copies a rectangle
    // directly, where a clip of several rectangles makes it cut every fill into spans and hand them to
    // its thread pool, waking all its threads for each small repaint.
    for (const QRect &part : event->region()) {
        painter.setClipRect(part);
        painter.fillRect(part, Qt::white);
        if (!background_.isNull()) painter.drawPixmap(0, 0, background_);
        for (const auto &line : lines_)
            line->paint(painter, part);
        for (const auto &image : images_) {
            const QRect at = image->drawnRect();
            if (image->picture_.isNull() || !at.intersects(part)) continue;
            painter.setClipRect(at & part);
            painter.drawPixmap(at.topLeft(), image->picture_);
        }
    }
}

// ---------------------------------------------------------------------------------------------
QPixmap PictureList::picture(int index) const {
    if (index < 1 || index > count()) return {};
    return pictures_[static_cast<std::size_t>(index - 1)];
}

QPixmap PictureList::overlay(int i, int j) const {
    const QPixmap base = picture(i);
    const QPixmap top = picture(j);
    if (base.isNull() || top.isNull()) return {};
    QImage over = top.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb white = qRgb(255, 255, 255);
    for (int y = 0; y < over.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(over.scanLine(y));
        for (int x = 0; x < over.width(); ++x)
            if ((row[x] | 0xff000000u) == white) row[x] = 0;
    }
    QImage result = base.toImage().convertToFormat(QImage::Format_ARGB32);
    QPainter painter(&result);
    painter.drawImage(0, 0, over);
    painter.end();
    return QPixmap::fromImage(result);
}

// ---------------------------------------------------------------------------------------------
KeyPreview::KeyPreview(QWidget *window) : window_(window) {
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

KeyPreview::~KeyPreview() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event) {
    if (forwarding_ || !window_) return false;
    if (event->type() != QEvent::KeyPress) return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != window_) return false;
    // A key event travels from the focused control up to its parents; only its first delivery
    // counts, so the handler sees each key once.
    QWidget *first = window_->focusWidget();
    if (widget != (first ? first : window_.data())) return false;

    // The window is disabled while a dialog of the game is open: it takes no key at all then, and the
    // key goes on to its disabled control, which drops it. (A message box blocks the window, and the
    // window system delivers it no key in the first place.)
    if (!window_->isEnabled()) return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!enabled_ || !onKeyPress_ || key->text().isEmpty()) return false;
    // Tab moves the focus between controls and is no typed character.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
    const int typed = key->text().at(0).unicode();
    int character = typed;
    QPointer<QWidget> target = widget;
    onKeyPress_(character);
    if (character == typed) return false;
    if (character == 0 || !target) return true;
    // The handler replaced the character: the control receives the replacement as a typed character
    // alone, not as a key of its own, so a focused button never takes a replaced key for a press.
    QKeyEvent typedReplacement(QEvent::KeyPress, Qt::Key_unknown, key->modifiers(),
                               QString(QChar(character)));
    forwarding_ = true;
    QCoreApplication::sendEvent(target, &typedReplacement);
    forwarding_ = false;
    return true;
}

} // namespace tarvos::platform
