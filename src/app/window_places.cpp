#include "window_places.h"

#include "platform/atomic_file.h"
#include "platform/data_dir.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <algorithm>

namespace yz::app {

namespace {

// Larger than any desktop of several screens; a value beyond it is damage.
constexpr int kLimit = 100000;

std::optional<QRect> readRect(QSettings& file, const QString& group) {
    file.beginGroup(group);
    bool ok[4] = {};
    const QRect rect(file.value(QStringLiteral("x")).toInt(&ok[0]),
                     file.value(QStringLiteral("y")).toInt(&ok[1]),
                     file.value(QStringLiteral("width")).toInt(&ok[2]),
                     file.value(QStringLiteral("height")).toInt(&ok[3]));
    file.endGroup();
    if (!(ok[0] && ok[1] && ok[2] && ok[3]) || rect.width() <= 0 || rect.height() <= 0 ||
        std::abs(rect.x()) > kLimit || std::abs(rect.y()) > kLimit || rect.width() > kLimit ||
        rect.height() > kLimit)
        return std::nullopt;
    return rect;
}

QByteArray rectText(const char* group, const QRect& rect) {
    return QStringLiteral("[%1]\nx=%2\ny=%3\nwidth=%4\nheight=%5\n")
        .arg(QLatin1String(group))
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .toUtf8();
}

} // namespace

QString WindowPlaces::filePath(const DataDir& dir) {
    return dir.inData(QStringLiteral("设置/窗口.ini"));
}

WindowPlaces::Places WindowPlaces::read(const DataDir& dir) {
    Places places;
    const QString path = filePath(dir);
    // A few lines; anything far larger is not ours.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() > 64 * 1024)
        return places;
    QSettings file(path, QSettings::IniFormat);
    places.main = readRect(file, QStringLiteral("main"));
    places.maximised = file.value(QStringLiteral("main/maximised"), true).toBool();
    places.catalog = readRect(file, QStringLiteral("catalog"));
    return places;
}

bool WindowPlaces::write(const DataDir& dir, const Places& places, QString* error) {
    // Written by hand, through the one atomic write: QSettings would write
    // the file its own way. The format is the one QSettings reads back.
    QByteArray bytes;
    if (places.main) {
        bytes += rectText("main", *places.main);
        bytes += places.maximised ? "maximised=true\n" : "maximised=false\n";
    }
    if (places.catalog)
        bytes += rectText("catalog", *places.catalog);
    const QString path = filePath(dir);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return AtomicFile::write(path, bytes, error);
}

QRect WindowPlaces::onScreen(const QRect& saved, const QList<QRect>& screens) {
    if (screens.isEmpty() || !saved.isValid())
        return saved;
    // The strip along the top edge where the title bar is: enough of it on
    // one screen, and the author can take the window wherever they like.
    const QRect top(saved.left(), saved.top(), saved.width(), std::min(saved.height(), 40));
    const int enough = std::min(saved.width(), 100);
    for (const QRect& screen : screens) {
        const QRect shown = top.intersected(screen);
        if (shown.width() >= enough && shown.height() == top.height())
            return saved;
    }
    // Partly shown: into the screen that shows most of it, the author's
    // choice of screen kept. Shown nowhere: the middle of the primary one.
    const QRect* target = &screens.constFirst();
    qint64 most = 0;
    for (const QRect& screen : screens) {
        const QRect shown = saved.intersected(screen);
        const qint64 area = qint64(shown.width()) * shown.height();
        if (area > most) {
            most = area;
            target = &screen;
        }
    }
    QRect moved(0, 0, std::min(saved.width(), target->width()), std::min(saved.height(), target->height()));
    if (most == 0) {
        moved.moveCenter(target->center());
        return moved;
    }
    moved.moveTo(std::clamp(saved.left(), target->left(), target->right() + 1 - moved.width()),
                 std::clamp(saved.top(), target->top(), target->bottom() + 1 - moved.height()));
    return moved;
}

QList<QRect> WindowPlaces::screens() {
    QList<QRect> areas;
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            areas << screen->availableGeometry();
    return areas;
}

} // namespace yz::app
