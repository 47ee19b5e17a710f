// The floor for idle time and start-up: a minimal Qt program whose window
// shows one label, updated each second.
#include <QApplication>
#include <QLabel>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("Idle Floor");
  QLabel* label = new QLabel(QTime::currentTime().toString("hh:mm:ss"));
  (new QVBoxLayout(&window))->addWidget(label);
  QTimer tick;
  QObject::connect(&tick, &QTimer::timeout,
                   [label] { label->setText(QTime::currentTime().toString("hh:mm:ss")); });
  tick.start(1000);
  window.show();
  return app.exec();
}
