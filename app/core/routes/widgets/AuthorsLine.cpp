/*
 * Shows a route's authors as one line of first names with supporter badges, shortened to the width
 * at hand. Profile answers fill badges_, one slot per author, and call refit(), as do new authors,
 * new trailing text, and theme or language changes. refit() lays the line out without a limit for
 * the size hint and the accessible name, then fitToWidth() lays it out again for the real width.
 * paintEvent() draws that second layout and trims whatever still overflows.
 */
#include "core/routes/widgets/AuthorsLine.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/routes/RouteAuthors.h"
#include "core/support/SupportTiers.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/AuthorNames.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "platform/providers/WidgetRef.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <limits>

namespace vrex {

namespace {

const QString authorsLineEllipsis = QString(QChar(0x2026));

// The text cut from its end until it and an ellipsis fit the width (an ellipsis alone when nothing
// of it does, nothing when not even that fits).
QString authorsLineForcedElide(const QFontMetricsF& metrics, const QString& text, double width)
{
    const double ellipsis = metrics.horizontalAdvance(authorsLineEllipsis);
    if (ellipsis > width) return QString();
    // Drops one character at a time from the end. With an ellipsis 10 wide and room for 90, it
    // stops at the longest start of the text that measures 80 or less.
    qsizetype keep = text.size();
    while (keep > 0 && metrics.horizontalAdvance(text.left(keep)) + ellipsis > width) --keep;
    return text.left(keep) + authorsLineEllipsis;
}

// What is drawn of a laid-out line in the width: the pieces that fit whole, then the piece that
// overflows ending in an ellipsis (a badge that overflows gives way to the ellipsis after its
// name's text, which is cut further when the ellipsis does not fit beside it).
std::vector<AuthorsLinePiece> authorsLineDrawnPieces(const AuthorsLineLayout& line, double width,
                                                     const QFontMetricsF& metrics)
{
    std::vector<AuthorsLinePiece> drawn;
    // Sub-pixel sums may pass the width by a hair where the fit said it fits.
    constexpr double tolerance = 0.5;
    for (const AuthorsLinePiece& piece : line.pieces) {
        if (piece.x + piece.width <= width + tolerance) {
            drawn.push_back(piece);
            continue;
        }
        // What is left from the start of the overflowing piece to the end of the line.
        const double room = width - piece.x;
        if (!piece.badge) {
            AuthorsLinePiece cut = piece;
            cut.text = metrics.elidedText(piece.text, Qt::ElideRight, room);
            cut.width = metrics.horizontalAdvance(cut.text);
            // When nothing of the text remains, not even an ellipsis, no empty piece is added.
            if (!cut.text.isEmpty()) drawn.push_back(cut);
        } else if (metrics.horizontalAdvance(authorsLineEllipsis) <= room) {
            // The ellipsis stands where the badge would have begun, in the rest of the line.
            drawn.push_back(AuthorsLinePiece{.text = authorsLineEllipsis, .x = piece.x, .width = room});
        } else if (!drawn.empty() && !drawn.back().badge) {
            // Say the line is 100 wide, the name before takes 95 and an ellipsis needs 10: the 5
            // left are too few, so the name is cut until it and the ellipsis fit into 100.
            AuthorsLinePiece& before = drawn.back();
            before.text = authorsLineForcedElide(metrics, before.text, width - before.x);
            before.width = metrics.horizontalAdvance(before.text);
        }
        // The first piece that overflows ends the line; later ones would start even further out.
        break;
    }
    return drawn;
}

}  // namespace

AuthorsLine::AuthorsLine(std::vector<AuthorRef> authors, StyleOf style, QString trailing, double badgeSize,
                         QWidget* parent)
    : QWidget(parent), authors_(std::move(authors)), styleOf_(std::move(style)), trailing_(std::move(trailing)),
      badgeSize_(badgeSize)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    watchProfiles();
    watchTheme(this, [this](const AppTheme&) { refit(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { refit(); });
}

AuthorsLine::~AuthorsLine() = default;

void AuthorsLine::setAuthors(std::vector<AuthorRef> authors)
{
    // An equal list keeps its watches and the badges already known, so the line does not lose them
    // for a moment.
    if (authors == authors_) return;
    authors_ = std::move(authors);
    // Runs after the new list is stored and before refit(), because shownNames() reads badges_ at
    // the index of each author.
    watchProfiles();
    refit();
}

void AuthorsLine::setTrailing(QString trailing)
{
    if (trailing == trailing_) return;
    trailing_ = std::move(trailing);
    refit();
}

// An index past the end gives no badge rather than reading outside the list.
const SupportTier* AuthorsLine::badgeOf(size_t index) const
{
    return index < badges_.size() ? badges_[index] : nullptr;
}

void AuthorsLine::watchProfiles()
{
    // The old watches go before the slots are renewed: their callbacks know only an index, and a
    // late answer would put a former author's badge on whoever now has that place. A watch that is
    // already gone reads as null, and deleting null does nothing.
    for (const QPointer<QObject>& watch : profileWatches_) delete watch.data();
    profileWatches_.clear();
    // The slots exist before any watch starts, so an answer given while subscribing has a place to
    // go.
    badges_.assign(authors_.size(), nullptr);
    for (size_t index = 0; index < authors_.size(); ++index) {
        const QString& id = authors_[index].id;
        // An author without an id keeps the empty slot, so the positions still match authors_.
        if (id.trimmed().isEmpty()) continue;
        // A profile that is loading, failed or missing gives no badge.
        profileWatches_.emplace_back(providers::watch(
            this, userByIdProvider(id), [this, index](const providers::AsyncValue<std::optional<AppUser>>& user) {
                const std::optional<AppUser>* record = user.valueOrNull();
                // Only the support amount and tier id count here; the badge ids that
                // authorChipBadge() looks at first play no part in this line.
                const SupportTier* tier = record && *record
                                              ? supportTierForUser((*record)->supportTierCents, (*record)->supportTierId)
                                              : nullptr;
                // An unchanged badge stops here, which spares two layouts and a geometry update
                // for profile changes that do not show.
                if (index >= badges_.size() || badges_[index] == tier) return;
                badges_[index] = tier;
                refit();
            },
            [this, index](std::exception_ptr) {
                // An error takes away a badge shown earlier; if there was none, the line stays as
                // it is.
                if (index >= badges_.size() || !badges_[index]) return;
                badges_[index] = nullptr;
                refit();
            }));
    }
}

TextStyle AuthorsLine::style() const
{
    // Asked anew on every call, so measuring and painting follow the current theme; without a
    // style function the theme's medium body text is used.
    return styleOf_ ? styleOf_(*themeOf(this)) : themeOf(this)->text.bodyMedium;
}

std::vector<AuthorsLineName> AuthorsLine::shownNames() const
{
    std::vector<AuthorsLineName> names;
    names.reserve(authors_.size());
    for (size_t index = 0; index < authors_.size(); ++index)
        names.push_back(AuthorsLineName{.firstName = authorFirstName(authors_[index].name), .badge = badges_[index]});
    return names;
}

AuthorsLineWords AuthorsLine::words() const
{
    const auto l = l10nOf(this);
    return AuthorsLineWords{.andWord = l->authorsAnd(),
                            .more = [l](int left) { return l->authorsMore(left); },
                            .trailing = trailing_};
}

int AuthorsLine::reservedHeight() const
{
    // The taller of text and badge counts whether or not a badge is shown, so the line does not
    // jump when a profile brings one. A badge of 14 beside a line spacing of 19.2 gives 20.
    return static_cast<int>(std::ceil(std::max(badgeSize_, style().lineSpacing())));
}

void AuthorsLine::refit()
{
    const std::vector<AuthorsLineName> names = shownNames();
    const AuthorsLineWords lineWords = words();
    const TextWidth measure = fontTextWidth(style().font());
    // With unlimited width nothing has to be left out, which gives the width the line would like
    // to have.
    const AuthorsLineLayout everyName = layoutAuthorsLine(names, lineWords, measure, badgeSize_,
                                                          std::numeric_limits<double>::infinity());
    naturalWidth_ = everyName.width;
    // The accessible name comes from the unlimited layout, so it does not shrink with the widget.
    setAccessibleName(everyName.text());
    setFixedHeight(authors_.empty() ? 0 : reservedHeight());
    updateGeometry();
    // Called here as well as on resize, because new names or badges may leave the widget's size
    // unchanged, and then no resize event follows.
    fitToWidth();
}

void AuthorsLine::fitToWidth()
{
    // Names and words are gathered afresh, so a resize also works with the current badges and
    // language.
    line_ = layoutAuthorsLine(shownNames(), words(), fontTextWidth(style().font()), badgeSize_, width());
    update();
}

QSize AuthorsLine::sizeHint() const
{
    if (authors_.empty()) return {0, 0};
    // Rounded up, since a width of 120.3 cut to 120 would already shorten the line.
    return {static_cast<int>(std::ceil(naturalWidth_)), reservedHeight()};
}

QSize AuthorsLine::minimumSizeHint() const
{
    // It may be narrower than its names: what overflows ends in an ellipsis.
    return {0, authors_.empty() ? 0 : reservedHeight()};
}

void AuthorsLine::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitToWidth();
}

void AuthorsLine::paintEvent(QPaintEvent*)
{
    if (line_.pieces.empty()) return;
    const TextStyle textStyle = style();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(textStyle.font());
    painter.setPen(textStyle.color);
    const QFontMetricsF metrics(painter.font());
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    // The layout may still be wider than the widget, so it is trimmed here before drawing.
    for (const AuthorsLinePiece& piece : authorsLineDrawnPieces(line_, width(), metrics)) {
        const double left = mirrored ? width() - piece.x - piece.width : piece.x;
        if (piece.badge) {
            // The gap lies between the badge and the name before it: on the badge's left normally,
            // on its right when mirrored, where the square therefore starts at the piece's own
            // left edge.
            const double badgeLeft = mirrored ? left : left + authorsLineMetrics::badgeGap;
            const QRectF square(badgeLeft, (height() - badgeSize_) / 2.0, badgeSize_, badgeSize_);
            SupportTierBadge::paintBadge(painter, square, *piece.badge);
            continue;
        }
        // A little wider than measured, so rounding never cuts the last letter.
        const QRectF box(left, 0, piece.width + 1, height());
        painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, piece.text);
    }
}

}  // namespace vrex
