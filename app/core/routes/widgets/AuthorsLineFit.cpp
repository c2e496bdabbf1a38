/*
 * Measures the texts of an authors' line, finds how many names go in, and lays the chosen number
 * out as pieces from left to right. Both layout functions build a short-lived AuthorsLineMeasures:
 * layoutAuthorsLine lets namesThatFit try counts through widthFor, while authorsLineOf takes the
 * count from its caller, and both end in layoutFor. widthFor and layoutFor must add up the same
 * parts, or a line would be judged by one width and drawn at another.
 */
#include "core/routes/widgets/AuthorsLineFit.h"

#include "core/routes/RouteAuthors.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <map>

namespace vrex {

namespace {

// Every text of one line measured once: the names, the separators, the labels of what was left out
// and the trailing text.
class AuthorsLineMeasures {
public:
    // Keeps references to the names, words and width function, so it must not outlive the call
    // that passed them in.
    AuthorsLineMeasures(const std::vector<AuthorsLineName>& names, const AuthorsLineWords& words,
                        const TextWidth& textWidth, double badgeSize)
        : names_(names),
          words_(words),
          textWidth_(textWidth),
          badgeWidth_(authorsLineMetrics::badgeGap + badgeSize),
          comma_(QStringLiteral(", ")),
          andSeparator_(QLatin1Char(' ') + words.andWord + QLatin1Char(' '))
    {
        nameWidths_.reserve(names.size());
        for (const AuthorsLineName& name : names) nameWidths_.push_back(textWidth_(name.firstName));
        commaWidth_ = textWidth_(comma_);
        andWidth_ = textWidth_(andSeparator_);
        trailingWidth_ = words.trailing.isEmpty() ? 0 : textWidth_(words.trailing);
    }

    int count() const { return static_cast<int>(names_.size()); }

    // Sums what layoutFor would lay out. With names 30, 20 and 40 wide, a comma of 5, no badges
    // and no trailing text, two shown of three give 30 + 5 + 20 plus the label for 1 left. The
    // last step can make the line narrower, because showing every name drops that label.
    double widthFor(int shown)
    {
        double total = 0;
        for (int i = 0; i < shown; ++i) {
            if (i > 0) total += lastOfAll(i, shown) ? andWidth_ : commaWidth_;
            total += nameWidths_[size_t(i)];
            if (names_[size_t(i)].badge) total += badgeWidth_;
        }
        if (shown < count()) total += moreWidth(count() - shown);
        return total + trailingWidth_;
    }

    AuthorsLineLayout layoutFor(int shown)
    {
        AuthorsLineLayout line;
        line.shown = shown;
        double x = 0;
        auto add = [&](const QString& text, const SupportTier* badge, double width) {
            line.pieces.push_back(AuthorsLinePiece{.text = text, .badge = badge, .x = x, .width = width});
            x += width;
        };
        for (int i = 0; i < shown; ++i) {
            if (i > 0) {
                if (lastOfAll(i, shown)) add(andSeparator_, nullptr, andWidth_);
                else add(comma_, nullptr, commaWidth_);
            }
            const AuthorsLineName& name = names_[size_t(i)];
            add(name.firstName, nullptr, nameWidths_[size_t(i)]);
            // The badge piece has no text, so text() passes over it, and its width covers the gap
            // too: 3 + 13 = 16 at the default metrics.
            if (name.badge) add(QString(), name.badge, badgeWidth_);
        }
        if (shown < count()) add(moreText(count() - shown), nullptr, moreWidth(count() - shown));
        // Nothing is put before this text, so a space in front has to be part of it.
        if (!words_.trailing.isEmpty()) add(words_.trailing, nullptr, trailingWidth_);
        line.width = x;
        return line;
    }

private:
    // The separator before the last name reads the and-word only when every name shows.
    bool lastOfAll(int index, int shown) const { return shown == count() && index == shown - 1; }

    QString moreText(int left) const
    {
        // Calling an empty std::function throws, so without a label maker the piece is a lone
        // space.
        return QLatin1Char(' ') + (words_.more ? words_.more(left) : QString());
    }
    double moreWidth(int left)
    {
        // Kept by number left out, since the fit and the final layout can ask for the same label.
        const auto known = moreWidths_.find(left);
        if (known != moreWidths_.end()) return known->second;
        const double width = textWidth_(moreText(left));
        moreWidths_.emplace(left, width);
        return width;
    }

    const std::vector<AuthorsLineName>& names_;
    const AuthorsLineWords& words_;
    const TextWidth& textWidth_;
    const double badgeWidth_;
    const QString comma_;
    const QString andSeparator_;
    std::vector<double> nameWidths_;
    double commaWidth_ = 0;
    double andWidth_ = 0;
    double trailingWidth_ = 0;
    std::map<int, double> moreWidths_;
};

}  // namespace

QString AuthorsLineLayout::text() const
{
    QString joined;
    for (const AuthorsLinePiece& piece : pieces) joined += piece.text;
    return joined;
}

TextWidth fontTextWidth(const QFont& font)
{
    // The metrics are copied into the function, so it stays usable after the font is gone.
    return [metrics = QFontMetricsF(font)](const QString& text) { return metrics.horizontalAdvance(text); };
}

AuthorsLineLayout layoutAuthorsLine(const std::vector<AuthorsLineName>& names, const AuthorsLineWords& words,
                                    const TextWidth& textWidth, double badgeSize, double maxWidth)
{
    if (names.empty()) return {};
    AuthorsLineMeasures measures(names, words, textWidth, badgeSize);
    const int count = measures.count();
    const int shown = std::isfinite(maxWidth)
                          ? namesThatFit(count, [&measures](int n) { return measures.widthFor(n); }, maxWidth)
                          : count;
    return measures.layoutFor(shown);
}

AuthorsLineLayout authorsLineOf(const std::vector<AuthorsLineName>& names, const AuthorsLineWords& words,
                                const TextWidth& textWidth, double badgeSize, int shown)
{
    if (names.empty()) return {};
    AuthorsLineMeasures measures(names, words, textWidth, badgeSize);
    // std::clamp needs a lower bound not above the upper one, and the empty check guarantees a
    // count of at least 1. With three names, 0 becomes 1 and 9 becomes 3.
    return measures.layoutFor(std::clamp(shown, 1, measures.count()));
}

}  // namespace vrex
