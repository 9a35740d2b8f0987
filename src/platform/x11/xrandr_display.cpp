#include "platform/x11/xrandr_display.h"

#include <QGuiApplication>

#ifdef TARVOS_HAVE_XRANDR
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#endif

#include <algorithm>
#include <optional>
#include <vector>

namespace tarvos::platform {

#ifdef TARVOS_HAVE_XRANDR

namespace {

// Xlib's default error handler ends the process; a refused request must only leave things as they were.
int ignoreXError(Display *, XErrorEvent *) {
    return 0;
}

struct ErrorsIgnored {
    Display *display;
    int (*previous)(Display *, XErrorEvent *);
    explicit ErrorsIgnored(Display *d) : display(d), previous(XSetErrorHandler(ignoreXError)) {}
    ~ErrorsIgnored() {
        XSync(display, False);
        XSetErrorHandler(previous);
    }
};

struct CrtcConfig {
    RRCrtc crtc = 0;
    RRMode mode = 0;
    int x = 0, y = 0;
    Rotation rotation = RR_Rotate_0;
    std::vector<RROutput> outputs;
};

} // namespace

struct XrandrDisplayModes::Connection {
    Display *display = nullptr;
    Window root = 0;
    RROutput output = 0;
    CrtcConfig desktop; // the configuration found at open
    QSize desktopScreen;
    // Millimetres per pixel of the screen at open; kept through every switch, so the dots per inch stay.
    double mmPerPixelX = 25.4 / 96, mmPerPixelY = 25.4 / 96;

    ~Connection() {
        if (display) XCloseDisplay(display);
    }

    // The size of a mode on screen, turned by the crtc's rotation.
    QSize modeSize(XRRScreenResources *res, RRMode mode, Rotation rotation) const {
        for (int i = 0; i < res->nmode; ++i) {
            if (res->modes[i].id != mode) continue;
            const QSize size(int(res->modes[i].width), int(res->modes[i].height));
            return (rotation & (RR_Rotate_90 | RR_Rotate_270)) ? size.transposed() : size;
        }
        return {};
    }

    // Asked of the server each time: Xlib's DisplayWidth keeps the size the connection started with.
    QSize screenSize() const {
        Window rootReturn = 0;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        if (!XGetGeometry(display, root, &rootReturn, &x, &y, &width, &height, &border, &depth)) return {};
        return {int(width), int(height)};
    }

    // Puts `target` on its crtc and sizes the screen to hold every lit crtc, in the order the xrandr
    // tool uses: grow the screen first, change the crtc, then shrink the screen.
    void apply(const CrtcConfig &target) {
        XRRScreenResources *res = XRRGetScreenResourcesCurrent(display, root);
        if (!res) return;
        ErrorsIgnored guard(display);
        XGrabServer(display);

        const QSize targetSize = modeSize(res, target.mode, target.rotation);
        int width = target.x + targetSize.width();
        int height = target.y + targetSize.height();
        for (int i = 0; i < res->ncrtc; ++i) {
            if (res->crtcs[i] == target.crtc) continue;
            XRRCrtcInfo *info = XRRGetCrtcInfo(display, res, res->crtcs[i]);
            if (info && info->mode != 0) {
                width = std::max(width, info->x + int(info->width));
                height = std::max(height, info->y + int(info->height));
            }
            if (info) XRRFreeCrtcInfo(info);
        }
        int minW = 0, minH = 0, maxW = 0, maxH = 0;
        if (XRRGetScreenSizeRange(display, root, &minW, &minH, &maxW, &maxH)) {
            width = std::clamp(width, minW, maxW);
            height = std::clamp(height, minH, maxH);
        }

        const QSize now = screenSize();
        auto setScreen = [&](int w, int h) {
            XRRSetScreenSize(display, root, w, h, int(w * mmPerPixelX + 0.5), int(h * mmPerPixelY + 0.5));
        };

        const int growW = std::max(width, now.width());
        const int growH = std::max(height, now.height());
        if (growW != now.width() || growH != now.height()) setScreen(growW, growH);
        auto outputs = target.outputs;
        const Status status =
            XRRSetCrtcConfig(display, res, target.crtc, CurrentTime, target.x, target.y, target.mode,
                             target.rotation, outputs.data(), int(outputs.size()));
        if (status == RRSetConfigSuccess) {
            if (width != growW || height != growH) setScreen(width, height);
        } else if (growW != now.width() || growH != now.height()) {
            setScreen(now.width(), now.height()); // refused: the screen goes back to its size
        }

        XUngrabServer(display);
        XRRFreeScreenResources(res);
    }

    // The crtc config of the output now, with the mode changed to one of width x height; none when
    // the output offers no such mode.
    std::optional<CrtcConfig> withMode(int width, int height) {
        XRRScreenResources *res = XRRGetScreenResourcesCurrent(display, root);
        if (!res) return std::nullopt;
        std::optional<CrtcConfig> result;
        XRROutputInfo *info = XRRGetOutputInfo(display, res, output);
        if (info && info->crtc) {
            XRRCrtcInfo *crtc = XRRGetCrtcInfo(display, res, info->crtc);
            if (crtc) {
                const bool turned = crtc->rotation & (RR_Rotate_90 | RR_Rotate_270);
                // The output lists its modes best first; the first of the size is taken.
                for (int m = 0; m < info->nmode && !result; ++m) {
                    const QSize size = modeSize(res, info->modes[m], RR_Rotate_0);
                    const QSize shown = turned ? size.transposed() : size;
                    if (shown != QSize(width, height)) continue;
                    CrtcConfig config;
                    config.crtc = info->crtc;
                    config.mode = info->modes[m];
                    config.x = crtc->x;
                    config.y = crtc->y;
                    config.rotation = crtc->rotation;
                    config.outputs.assign(crtc->outputs, crtc->outputs + crtc->noutput);
                    result = config;
                }
                XRRFreeCrtcInfo(crtc);
            }
        }
        if (info) XRRFreeOutputInfo(info);
        XRRFreeScreenResources(res);
        return result;
    }
};

std::unique_ptr<XrandrDisplayModes> XrandrDisplayModes::open(const QString &displayName) {
    auto x = std::make_unique<Connection>();
    const QByteArray name = displayName.toLocal8Bit();
    x->display = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
    if (!x->display) return nullptr;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(x->display, &eventBase, &errorBase) ||
        !XRRQueryVersion(x->display, &major, &minor) || major < 1 || (major == 1 && minor < 2))
        return nullptr;
    x->root = DefaultRootWindow(x->display);

    XRRScreenResources *res = XRRGetScreenResourcesCurrent(x->display, x->root);
    if (!res) return nullptr;
    // The primary output when it is lit, else the first lit output.
    std::vector<RROutput> candidates;
    if (const RROutput primary = XRRGetOutputPrimary(x->display, x->root)) candidates.push_back(primary);
    candidates.insert(candidates.end(), res->outputs, res->outputs + res->noutput);
    for (const RROutput output : candidates) {
        XRROutputInfo *info = XRRGetOutputInfo(x->display, res, output);
        if (!info) continue;
        if (info->connection == RR_Connected && info->crtc) {
            if (XRRCrtcInfo *crtc = XRRGetCrtcInfo(x->display, res, info->crtc)) {
                if (crtc->mode) {
                    x->output = output;
                    x->desktop.crtc = info->crtc;
                    x->desktop.mode = crtc->mode;
                    x->desktop.x = crtc->x;
                    x->desktop.y = crtc->y;
                    x->desktop.rotation = crtc->rotation;
                    x->desktop.outputs.assign(crtc->outputs, crtc->outputs + crtc->noutput);
                }
                XRRFreeCrtcInfo(crtc);
            }
        }
        XRRFreeOutputInfo(info);
        if (x->output) break;
    }
    XRRFreeScreenResources(res);
    if (!x->output) return nullptr;
    x->desktopScreen = x->screenSize();
    const int screen = DefaultScreen(x->display);
    if (x->desktopScreen.width() > 0 && DisplayWidthMM(x->display, screen) > 0)
        x->mmPerPixelX = double(DisplayWidthMM(x->display, screen)) / x->desktopScreen.width();
    if (x->desktopScreen.height() > 0 && DisplayHeightMM(x->display, screen) > 0)
        x->mmPerPixelY = double(DisplayHeightMM(x->display, screen)) / x->desktopScreen.height();
    return std::unique_ptr<XrandrDisplayModes>(new XrandrDisplayModes(std::move(x)));
}

void XrandrDisplayModes::change(int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (const auto config = x_->withMode(width, height)) x_->apply(*config);
}

void XrandrDisplayModes::restoreDesktopMode() {
    x_->apply(x_->desktop);
}

QSize XrandrDisplayModes::screenSize() const {
    return x_->screenSize();
}

#else // built without XRandR

struct XrandrDisplayModes::Connection {};

std::unique_ptr<XrandrDisplayModes> XrandrDisplayModes::open(const QString &) {
    return nullptr;
}
void XrandrDisplayModes::change(int, int) {}
void XrandrDisplayModes::restoreDesktopMode() {}
QSize XrandrDisplayModes::screenSize() const {
    return {};
}

#endif

XrandrDisplayModes::XrandrDisplayModes(std::unique_ptr<Connection> connection) : x_(std::move(connection)) {}

XrandrDisplayModes::~XrandrDisplayModes() = default;

std::unique_ptr<DisplayModes> makeDisplayModes() {
    // Only an X11 session has modes to switch; its display is the one Qt was started on.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto xrandr = XrandrDisplayModes::open()) return xrandr;
    }
    return std::make_unique<NullDisplayModes>();
}

} // namespace tarvos::platform
