/*
 * Decides whether a bold font has to be thickened by measuring it: the same sample word is drawn
 * in the bold and in the regular weight, and the summed coverage of the two is compared. The
 * answer is kept for the life of the process, and the lock is held while measuring, so two threads
 * do not measure the same key twice.
 */
#include "platform/win32/gdi/FontOverstrike.h"

#include <QImage>
#include <QPainter>

#include <map>
#include <mutex>
#include <tuple>

namespace quorix::gdi {
namespace {

// A real bold face puts well over this much more ink on the page than its
// regular member; a face that only widens its letters does not.
constexpr double kBoldInkRatio = 1.15;

long long Ink(const QFont& font)
{
    static const QString sample = QStringLiteral("Hamburgefonstiv");
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(sample) + 8, metrics.height() + 8, QImage::Format_Alpha8);
    if (image.isNull())
        return 0;
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QPointF(4, 4 + metrics.ascent()), sample);
    }
    long long ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            ink += row[x];
    }
    return ink;
}

}  // namespace

bool NeedsOverstrike(const QFont& font)
{
    if (font.weight() < QFont::DemiBold)
        return false;
    using Key = std::tuple<QString, int, bool, int>;
    static std::mutex mutex;
    static std::map<Key, bool> decided;
    const Key key{font.family(), font.pixelSize(), font.italic(), static_cast<int>(font.hintingPreference())};
    std::lock_guard lock(mutex);
    if (const auto it = decided.find(key); it != decided.end())
        return it->second;
    // Both fonts lose underline and strikeout, whose ink would count equally on each side and pull
    // the ratio towards 1.
    QFont regular(font);
    regular.setWeight(QFont::Normal);
    regular.setUnderline(false);
    regular.setStrikeOut(false);
    QFont bold(regular);
    bold.setWeight(font.weight());
    // With regular ink of 10000 the limit is 11500: bold ink of 11000 is thin, 12000 is not.
    const bool thin = static_cast<double>(Ink(bold)) < kBoldInkRatio * static_cast<double>(Ink(regular));
    decided.emplace(key, thin);
    return thin;
}

}  // namespace quorix::gdi
