// A window of another program for the end-to-end tests: a line to type into,
// whose text is written to the file named by the first argument at each change.
#include <QApplication>
#include <QFile>
#include <QLineEdit>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const QString out = QString::fromLocal8Bit(argv[1]);
  QLineEdit line;
  line.setWindowTitle("Typing Target");
  line.resize(300, 40);
  line.move(600, 500);
  QObject::connect(&line, &QLineEdit::textChanged, [&out](const QString& text) {
    QFile f(out);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text.toUtf8());
  });
  line.show();
  return app.exec();
}
