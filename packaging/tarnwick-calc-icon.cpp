// Writes the program's own window icon for the desktop's icon theme, as a PNG of a given size
// or as an SVG drawn by the same painting, so the menu shows the same picture as the windows.
// Run at build time on the offscreen platform.

#include "ui/common/pictures.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

namespace {

bool writeSvg(const QString& path, int size)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(size, size));
    svg.setViewBox(QRect(0, 0, size, size));
    svg.setTitle("Calculator Tarnwick");
    svg.setDescription("The window icon of the calculator");
    QPainter p;
    if (!p.begin(&svg))
        return false;
    ui::paintIcon(p, size);
    // The generator does not report a failed write; an empty or missing file shows it.
    return p.end() && QFileInfo(path).size() > 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.png|OUTPUT.svg SIZE\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int size = QString::fromLocal8Bit(argv[2]).toInt();
    const bool written =
        size > 0 &&
        (path.endsWith(".svg") ? writeSvg(path, size) : ui::iconPixmap(size).save(path, "PNG"));
    if (!written) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
