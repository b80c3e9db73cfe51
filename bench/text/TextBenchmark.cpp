// Processor time of the main thread to draw the texts of twenty post rows (name, post text in its
// measured box, source line) as a redraw of a list does it: every frame draws every text again,
// at the pixel ratio given (default 1). The heights are measured once before the frames, as the
// list measures its rows. Prints the median and 95th percentile per frame.
// Usage: bench_text [ratio] [frames, default 300]
#include "../Percentile.h"
#include "../ThreadCpu.h"

#include "text/Text.h"
#include "views/Painter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const double ratio = argc > 1 ? std::max(1.0, atof(argv[1])) : 1.0;
    const int frames = argc > 2 ? std::max(20, atoi(argv[2])) : 300;

    const QStringList pieces{QStringLiteral("今天公司团建，玩了一下午密室逃脱，太刺激了。"),
                             QStringLiteral("#随手拍#"),
                             QStringLiteral("详情：http://127.0.0.1/s/Yc5KLE "),
                             QStringLiteral("\uE056\uE415"),
                             QStringLiteral("周末去郊外爬山，山顶的风景真美 "),
                             QStringLiteral("@小伙伴阿明 "),
                             QStringLiteral("Lily's weekend notes, ")};
    struct Row {
        QString name, text, source;
        double height;
    };
    const kit::Font nameFont = kit::Font::boldSystemFontOfSize(18);
    const kit::Font textFont = kit::Font::systemFontOfSize(18);
    const kit::Font smallFont = kit::Font::systemFontOfSize(12);
    std::vector<Row> rows;
    for (int i = 0; i < 20; ++i) {
        QString text;
        for (int k = 0; k <= i % 6; ++k)
            text += pieces[(i + k) % pieces.size()];
        Row row{QStringLiteral("用户%1").arg(i), text, QStringLiteral("来自网页版"), 0};
        row.height = kit::sizeWithFont(row.text, textFont, QSizeF(380, 1000), kit::LineBreakMode::WordWrap).height();
        rows.push_back(row);
    }

    QImage image(QSize(477, 2400) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    std::vector<double> times;
    for (int f = 0; f < frames; ++f) {
        image.fill(Qt::white);
        const double start = mainThreadCpuMs();
        QPainter qp(&image);
        qp.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        kit::Painter painter(qp);
        painter.setFillColor(kit::Color::blackColor());
        double y = 0;
        for (const Row& row : rows) {
            kit::drawInRect(row.name, painter, QRectF(70, y + 10, 200, 25), nameFont,
                            kit::LineBreakMode::CharacterWrap);
            kit::drawInRect(row.text, painter, QRectF(70, y + 35, 380, int(row.height) + 1), textFont);
            kit::drawInRect(row.source, painter, QRectF(70, y + row.height + 44, 220, 500), smallFont);
            y += row.height + 72;
        }
        qp.end();
        times.push_back(mainThreadCpuMs() - start);
    }
    std::printf("ratio %.1f, 20 rows, %d frames: texts drawn per frame  median %.3f ms  p95 %.3f ms\n", ratio, frames,
                percentile(times, 0.5), percentile(times, 0.95));
    return 0;
}
