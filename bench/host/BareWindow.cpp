// A bare Qt window, started the way the program starts its own: one application and one main window
// of the program's first-run size, shown. One turn after its first paint (when the program's
// start-up counts its first frame too) it says so on its error output and ends. The start-up bench
// measures the program against it.
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>

namespace {

class FirstPaintWatch final : public QObject {
public:
    explicit FirstPaintWatch(QWidget* content) : QObject(content), content_(content) { content->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == content_ && event->type() == QEvent::Paint) {
            content_->removeEventFilter(this);
            QTimer::singleShot(0, [] {
                std::fputs("first frame\n", stderr);
                std::fflush(stderr);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* content_;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto* content = new QWidget(&window);
    content->setAutoFillBackground(true);
    window.setCentralWidget(content);
    window.resize(1240, 800);
    new FirstPaintWatch(content);
    window.show();
    return QApplication::exec();
}
