// A plugin that declares itself the toolkit's platform plugin for "wayland" and provides no platform:
// what an installed Wayland platform looks like to the display probe, on a machine without one. The
// toolkit, handed it, finds no platform in it and goes on to the next one named.
#include <QObject>

class FakeWaylandPlatform : public QObject {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface.5.3" FILE
                          "fake_platform_plugin.json")
};

#include "fake_platform_plugin.moc"
