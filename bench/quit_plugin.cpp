// Ends a Qt program once its first top-level window has been painted: the
// start-up figure is "until the first window shows, then quit".
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>

namespace {

class QuitAfterFirstPaint : public QObject {
public:
    QuitAfterFirstPaint() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        // The first widget painted opens the window's first paint pass; the
        // queued quit runs once that whole pass is done.
        if (!fired_ && e->type() == QEvent::Paint && o->isWidgetType()) {
            fired_ = true;
            QMetaObject::invokeMethod(QCoreApplication::instance(), "quit", Qt::QueuedConnection);
        }
        return false;
    }
private:
    bool fired_ = false;
};

}  // namespace

class BenchQuitPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "quit_plugin.json")
public:
    QObject* create(const QString& key, const QString&) override {
        return key == QLatin1String("benchquit") ? new QuitAfterFirstPaint : nullptr;
    }
};

#include "quit_plugin.moc"
