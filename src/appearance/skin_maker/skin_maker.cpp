// Draws the program's own five skins as seamless paper textures and writes
// them as 300 x 300 JPEG files into the folder given on the command line.
// Runs once at build time; the pictures are compiled into the program.
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int side = 300;

// A small fixed generator, so every build draws the same pictures.
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    double next() { // [0, 1)
        m_state ^= m_state << 13;
        m_state ^= m_state >> 7;
        m_state ^= m_state << 17;
        return double(m_state >> 11) / double(1ull << 53);
    }

private:
    std::uint64_t m_state;
};

// Value noise on a lattice that wraps around the picture, so the left edge
// continues the right one and the top continues the bottom.
class TileNoise {
public:
    TileNoise(int cells, Random& random) : m_cells(cells), m_values(size_t(cells) * cells) {
        for (double& value : m_values)
            value = random.next();
    }
    double at(double x, double y) const {
        const double fx = x / side * m_cells;
        const double fy = y / side * m_cells;
        const int x0 = int(std::floor(fx));
        const int y0 = int(std::floor(fy));
        const double tx = smooth(fx - x0);
        const double ty = smooth(fy - y0);
        const double top = mix(cell(x0, y0), cell(x0 + 1, y0), tx);
        const double bottom = mix(cell(x0, y0 + 1), cell(x0 + 1, y0 + 1), tx);
        return mix(top, bottom, ty);
    }

private:
    static double smooth(double t) { return t * t * (3 - 2 * t); }
    static double mix(double a, double b, double t) { return a + (b - a) * t; }
    double cell(int x, int y) const {
        x = ((x % m_cells) + m_cells) % m_cells;
        y = ((y % m_cells) + m_cells) % m_cells;
        return m_values[size_t(y) * m_cells + x];
    }
    int m_cells;
    std::vector<double> m_values;
};

struct Tone {
    QColor base;
    double grain;  // strength of the fine grain
    double cloud;  // strength of the large soft clouds
    double fibres; // how many fibres, relative
    QColor fibre;  // colour of the fibres
    bool stains;   // old parchment's darker patches
};

QImage drawPaper(const Tone& tone, std::uint64_t seed) {
    Random random(seed);
    const TileNoise clouds(5, random);
    const TileNoise mottle(15, random);
    const TileNoise grain(100, random);
    const TileNoise fine(150, random);
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            double shade = (clouds.at(x, y) - 0.5) * tone.cloud + (mottle.at(x, y) - 0.5) * tone.cloud * 0.5 +
                           (grain.at(x, y) - 0.5) * tone.grain + (fine.at(x, y) - 0.5) * tone.grain * 0.7;
            if (tone.stains) {
                const double stain = clouds.at(x * 1.0, y * 1.0) * mottle.at(x, y);
                if (stain > 0.45)
                    shade -= (stain - 0.45) * 40;
            }
            auto channel = [shade](int value) { return qBound(0, int(std::lround(value + shade)), 255); };
            image.setPixel(
                x, y, qRgb(channel(tone.base.red()), channel(tone.base.green()), channel(tone.base.blue())));
        }
    }
    // Fibres: short soft curves, drawn also one tile over where they cross an
    // edge, so the seams cannot be seen.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const int count = int(std::lround(140 * tone.fibres));
    for (int i = 0; i < count; ++i) {
        const QPointF start(random.next() * side, random.next() * side);
        const double angle = random.next() * 6.2832;
        const double length = 6 + random.next() * 22;
        const QPointF end = start + QPointF(std::cos(angle), std::sin(angle)) * length;
        const QPointF bend = (start + end) / 2 + QPointF(random.next() - 0.5, random.next() - 0.5) * 8;
        QPainterPath path(start);
        path.quadTo(bend, end);
        QColor colour = tone.fibre;
        colour.setAlphaF(0.10 + random.next() * 0.18);
        painter.setPen(QPen(colour, 0.6 + random.next() * 0.8, Qt::SolidLine, Qt::RoundCap));
        for (int dy = -side; dy <= side; dy += side)
            for (int dx = -side; dx <= side; dx += side)
                painter.drawPath(path.translated(dx, dy));
    }
    return image;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: skin_maker OUTPUT_FOLDER\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    // In the skin pack's order: 灰蓝色, 古言色, 浅黄色, 羊皮卷, 黑灰色.
    const std::array<Tone, 5> tones{{
        {QColor(178, 191, 204), 14, 16, 1.0, QColor(120, 136, 156), false},
        {QColor(224, 206, 168), 12, 18, 1.2, QColor(150, 118, 72), false},
        {QColor(250, 241, 202), 9, 10, 0.8, QColor(196, 170, 96), false},
        {QColor(234, 212, 166), 14, 26, 1.0, QColor(146, 104, 52), true},
        {QColor(60, 62, 66), 10, 12, 1.0, QColor(150, 152, 158), false},
    }};
    for (size_t i = 0; i < tones.size(); ++i) {
        const QImage image = drawPaper(tones[i], 20190501 + i);
        QImageWriter writer(out.filePath(QStringLiteral("skin%1.jpg").arg(i + 1)), "jpg");
        writer.setQuality(90);
        if (!writer.write(image)) {
            QTextStream(stderr) << "skin_maker: " << writer.errorString() << '\n';
            return 1;
        }
    }
    return 0;
}
