// The yardstick for the start-up benchmark: the least a Qt Widgets program does to show one
// window, reporting it the same way the program does ("olvex-shown <name>" on stderr).
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

namespace {

class Window : public QWidget {
 protected:
  bool event(QEvent* e) override {
    const bool r = QWidget::event(e);
    if (e->type() == QEvent::Show && !reported_) {
      reported_ = true;
      std::fprintf(stderr, "olvex-shown MinimalWindow\n");
      std::fflush(stderr);
    }
    return r;
  }

 private:
  bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Window w;
  auto* layout = new QVBoxLayout(&w);
  layout->addWidget(new QLabel(QString::fromUtf8("请输入机构域名")));
  w.resize(440, 360);
  w.show();
  return app.exec();
}
