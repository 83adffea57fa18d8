// Pictures of the X screen named by $DISPLAY, for the tests that drive the running program:
//   grab_screen <file.png>               saves the whole screen;
//   grab_screen --colours <x> <y> <w> <h> prints how many different colours that rectangle holds
//                                        (1 for a blank area, many where a picture is drawn).
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

int CountColours(const QImage& image)
{
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

}  // namespace

int main(int argc, char** argv)
{
    const bool count = argc == 6 && std::strcmp(argv[1], "--colours") == 0;
    if (argc != 2 && !count) {
        std::fprintf(stderr, "usage: grab_screen <file.png> | grab_screen --colours <x> <y> <w> <h>\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return 1;
    if (!count) return screen->grabWindow(0).save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
    const int x = std::atoi(argv[2]), y = std::atoi(argv[3]), w = std::atoi(argv[4]), h = std::atoi(argv[5]);
    if (w <= 0 || h <= 0) return 2;
    std::printf("%d\n", CountColours(screen->grabWindow(0, x, y, w, h).toImage()));
    return 0;
}
