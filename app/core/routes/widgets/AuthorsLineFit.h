#pragma once

// The one line of authors' first names fitted to a width, apart from any widget: the pieces the
// line is made of for a number of names shown, where each lies, and how many names fit. A line's
// width is the sum of its pieces' widths, each text measured on its own, so the line is drawn
// piece by piece exactly where it was measured.
#include <QFont>
#include <QString>

#include <functional>
#include <vector>

namespace vrex {

struct SupportTier;

namespace authorsLineMetrics {
inline constexpr double badgeSize = 13;
// Between a name and its badge; a badge is measured as a (gap + size) × size placeholder.
inline constexpr double badgeGap = 3;
}  // namespace authorsLineMetrics

// One author as the line shows them: the first name and the supporter badge (none without one).
struct AuthorsLineName {
    QString firstName;
    const SupportTier* badge = nullptr;
};

// The words around the names.
struct AuthorsLineWords {
    // Before the last name when every name shows ("Anna, Bob and Cyril").
    QString andWord;
    // The label of how many names were left out ("and 2 more").
    std::function<QString(int)> more;
    // Closes the line when not empty.
    QString trailing;
};

// One piece of a laid-out line: a text, or the badge of the name before it.
struct AuthorsLinePiece {
    QString text;
    const SupportTier* badge = nullptr;
    // From the line's start; a badge's place and width include the gap before it.
    double x = 0;
    double width = 0;
};

struct AuthorsLineLayout {
    int shown = 0;
    std::vector<AuthorsLinePiece> pieces;
    double width = 0;

    // The line's text without its badges.
    QString text() const;
};

using TextWidth = std::function<double(const QString&)>;

// The width of a text in a font on one line.
TextWidth fontTextWidth(const QFont& font);

// The line for the width: every name when the width is not finite (unbounded or not a number),
// else as many as fit (namesThatFit), at least the first. No names: the empty line.
AuthorsLineLayout layoutAuthorsLine(const std::vector<AuthorsLineName>& names, const AuthorsLineWords& words,
                                    const TextWidth& textWidth, double badgeSize, double maxWidth);

// The line with the first `shown` names (clamped to 1..count; none for no names).
AuthorsLineLayout authorsLineOf(const std::vector<AuthorsLineName>& names, const AuthorsLineWords& words,
                                const TextWidth& textWidth, double badgeSize, int shown);

}  // namespace vrex
