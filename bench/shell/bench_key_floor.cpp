// The least a Qt Widgets program can spend on a key under X: a window that
// adds the key's text to a line and repaints a strip 40 pixels high. What
// typing_cpu_under_x.sh measures for it is the window system's and Qt's own
// share per key, which no editor built on Qt Widgets goes below.
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace {

class KeyPad : public QWidget {
protected:
    void keyPressEvent(QKeyEvent* event) override {
        m_text += event->text();
        update(0, 0, width(), 40);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.drawText(10, 30, m_text.right(80));
    }

private:
    QString m_text;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    KeyPad pad;
    pad.setWindowTitle(QStringLiteral("砚舟 按键下限"));
    pad.resize(1200, 760);
    pad.show();
    return app.exec();
}
