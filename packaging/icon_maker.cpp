// Renders the program's SVG icon as PNG files of the usual sizes, one
// folder per size as the icon theme lays them out: OUT/<n>x<n>/NAME.png.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        QTextStream(stderr) << "usage: icon_maker ICON.svg OUTPUT_FOLDER SIZE...\n";
        return 2;
    }
    const QString svg = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    const QString name = QFileInfo(svg).completeBaseName() + QStringLiteral(".png");
    for (int i = 3; i < argc; ++i) {
        const int size = QString::fromLatin1(argv[i]).toInt();
        QImageReader reader(svg);
        reader.setScaledSize(QSize(size, size));
        QImage image;
        if (size <= 0 || !reader.read(&image)) {
            QTextStream(stderr) << "icon_maker: " << svg << ": " << reader.errorString() << '\n';
            return 1;
        }
        const QString folder = out.filePath(QStringLiteral("%1x%1").arg(size));
        QDir().mkpath(folder);
        if (!image.save(QDir(folder).filePath(name), "PNG")) {
            QTextStream(stderr) << "icon_maker: cannot write " << folder << '\n';
            return 1;
        }
    }
    return 0;
}
