/*
 * Places the title row and the viewer's card by hand and formats the time of the last ranking.
 * CompRankHeader::set() stores what the texts depend on, then goes through showTexts() to
 * layOut(); a language change takes the same path after remaking the info dot, and a resize runs
 * layOut() alone. The card is painted from the entry and place last given to it. Since heightFor()
 * depends on whether that card is hidden, its result can change with a call to set().
 */
#include "features/competitions/presentation/board/CompRankHeader.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextFit.h"
#include "core/widgets/controls/InfoDot.h"
#include "features/competitions/presentation/board/CompRankParts.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace hm = compRankHeaderMetrics;

QString rankingUpdateTime(const QWidget* widget, const QDateTime& time)
{
    const l10n::Locale locale = localeOf(widget);
    // Joins language and country the way QLocale names them, "en" and "US" to "en_US"; without a
    // country the language stands alone.
    const QLocale format(locale.languageCode() + (locale.countryCode().isEmpty() ? QString() : u'_' + locale.countryCode()));
    // The language's own time with seconds, made 24-hour and without a zone.
    QString pattern = format.timeFormat(QLocale::LongFormat);
    pattern.remove(QLatin1Char('t'));
    pattern.remove(QStringLiteral("AP"), Qt::CaseInsensitive);
    pattern.remove(QStringLiteral("ap"));
    // A pattern such as "h:mm:ss AP t" has lost its zone and day-half marks by now and becomes
    // "H:mm:ss" once trimmed, so nine in the evening reads 21:00:00.
    pattern.replace(QLatin1Char('h'), QLatin1Char('H'));
    pattern = pattern.trimmed();
    // A locale whose pattern has no seconds gets a fixed one, because the time of a ranking is
    // shown to the second.
    if (!pattern.contains(QLatin1Char('s'))) pattern = QStringLiteral("HH:mm:ss");
    return format.toString(time.toLocalTime().time(), pattern);
}

CompOwnCard::CompOwnCard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("compOwnCard"));
    setFixedHeight(hm::cardHeight);
    // Colours and texts are fetched while painting, so a repaint is enough to take over a new
    // theme or language.
    watchTheme(this, [this](const AppTheme&) { update(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { update(); });
}

void CompOwnCard::set(const LeaderboardEntry& entry, int rank)
{
    entry_ = entry;
    rank_ = rank;
    // The card's text is painted, not held by child widgets, so assistive tools learn the place
    // from this name.
    setAccessibleName(placeText());
    update();
}

void CompOwnCard::paintEvent(QPaintEvent*)
{
    const AppColors& colours = colorsOf(this);
    const auto l = l10nOf(this);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), hm::cardRadius, hm::cardRadius);
    painter.fillPath(card, colours.accent);

    const QFont placeFont = TextStyle{.size = hm::placeSize, .weight = hm::placeWeight}.font();
    const QFont positionFont = TextStyle{.size = hm::positionSize, .weight = hm::positionWeight}.font();
    const double placeHeight = QFontMetricsF(placeFont).height();
    const double positionHeight = QFontMetricsF(positionFont).height();
    // Centres the two lines as one block: half of what their joint height leaves goes above them.
    const double top = height() / 2.0 - (placeHeight + positionHeight) / 2;
    const double left = hm::cardPadding;
    const double statsWidth = 4 * compRankPartsMetrics::statWidth;
    // On a card narrower than its padding and four columns the text gets zero width, not a
    // negative one.
    const double textWidth = std::max(0.0, width() - 2 * hm::cardPadding - statsWidth);
    painter.setPen(brand::white);
    painter.setFont(placeFont);
    painter.drawText(QRectF(left, top, textWidth, placeHeight), Qt::AlignLeft | Qt::AlignVCenter, placeText());
    painter.setFont(positionFont);
    painter.setPen(withOpacity(brand::white, hm::positionOpacity));
    painter.drawText(QRectF(left, top + placeHeight, textWidth, positionHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(positionFont).elidedText(l->compYourPosition(), Qt::ElideRight, textWidth));

    const QString labels[] = {l->compRankTops(), l->compRankZones(), l->compRankAttTop(), l->compRankAttZone()};
    // Same order as the labels above; the index in the loop pairs each number with its label.
    const std::int64_t numbers[] = {entry_.tops, entry_.zones, entry_.attemptsToTop, entry_.attemptsToZone};
    // Measured from the right edge, so the fourth column ends exactly at the card's padding.
    const double statsLeft = width() - hm::cardPadding - statsWidth;
    for (int i = 0; i < 4; ++i) {
        const QRectF column(statsLeft + i * compRankPartsMetrics::statWidth, 0, compRankPartsMetrics::statWidth, height());
        paintRankStat(painter, column, QString::number(numbers[i]), labels[i], brand::white,
                      withOpacity(brand::white, hm::statLabelOpacity));
    }
}

CompRankHeader::CompRankHeader(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("compRankHeader"));
    dot_ = new CompLiveDot(this);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.titleMedium.withSize(hm::titleSize).withWeight(hm::titleWeight).withColor(t.colors.textPrimary);
    }, this);
    title_->setObjectName(QStringLiteral("compRankTitle"));
    title_->setMaxLines(1);
    allowElide(title_);  // on one line, ending in "…" where even a two-line count leaves too little
    count_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = hm::countSize, .color = t.colors.textMuted};
    }, this);
    count_->setObjectName(QStringLiteral("compRankCount"));
    count_->setMaxLines(2);
    count_->setAlignment(Qt::AlignRight);
    card_ = new CompOwnCard(this);
    card_->hide();
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        // The explanation is made in the language it shows.
        delete info_;
        // Starts out without a position; the showTexts() below places it through layOut().
        info_ = new InfoDot(l.compRankingInfo(), l.compRankingInfoTitle(), this);
        info_->setObjectName(QStringLiteral("compRankInfo"));
        // Qt keeps a child hidden when it is added to a parent already on screen, so it has to be
        // shown explicitly.
        info_->show();
        showTexts();
    });
}

void CompRankHeader::set(const Leaderboard& board, int rowsShown, std::optional<LeaderboardEntry> own, int ownRank)
{
    isFinal_ = board.isFinal;
    updatedAt_ = board.updatedAt;
    rowsShown_ = rowsShown;
    dot_->setVisible(!isFinal_);
    if (own) {
        card_->set(*own, ownRank);
        card_->show();
    } else {
        card_->hide();
    }
    // Comes last because layOut() needs to know whether the dot is hidden, which was settled
    // above.
    showTexts();
}

void CompRankHeader::showTexts()
{
    const auto l = l10nOf(this);
    title_->setText(isFinal_ ? l->compFinalResults() : l->compLiveResults());
    QString count = l->compClimbersCount(rowsShown_);
    if (updatedAt_) count += QStringLiteral(" · ") + rankingUpdateTime(this, *updatedAt_);
    count_->setText(count);
    layOut();
}

int CompRankHeader::heightFor() const
{
    // isHidden() reports an explicit hide, whereas isVisible() would also be false before the
    // header itself is on screen. With the card the sum is 36 + 10 + 84 + 10 = 140, without it 46.
    return hm::lineHeight + (card_->isHidden() ? 0 : hm::cardGap + hm::cardHeight) + hm::bottomGap;
}

void CompRankHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void CompRankHeader::layOut()
{
    const int line = hm::lineHeight;
    int x = 0;
    // A final ranking hides the dot, and the title then starts at the left edge.
    if (!dot_->isHidden()) {
        dot_->move(x, (line - dot_->height()) / 2);
        x += dot_->width() + hm::dotGap;
    }
    const int infoSize = info_ ? info_->sizeHint().width() : 0;
    // The title and the count share what the dot and the info dot leave.
    const int room = std::max(0, width() - x - infoSize - 2 * hm::dotGap);
    const int titleNeeds = title_->sizeHint().width();
    const int countLine = count_->sizeHint().width();
    int countWidth = countLine;
    // Without a time the count has no second part to put on another line, so it keeps its full
    // width as far as the room allows.
    if (updatedAt_ && titleNeeds + countLine > room) {
        // The title comes first: the count steps down to two lines, the climbers above the time,
        // as far as the title needs. The title ends in "…" only when that is not enough.
        const QFontMetricsF metrics(count_->style().font());
        const QString climbers = l10nOf(this)->compClimbersCount(rowsShown_) + QStringLiteral(" ·");
        // Two lines are as wide as the wider of their parts; rounding up and adding a pixel keeps
        // fractions from forcing another break.
        const int twoLines = static_cast<int>(std::ceil(std::max(metrics.horizontalAdvance(climbers),
                                                                 metrics.horizontalAdvance(rankingUpdateTime(this, *updatedAt_))))) + 1;
        // With room 200, title 120 and a one-line count of 150, the title leaves 80. If two lines
        // need 70, the count gets 80 and the title fits; if they need 90, the count gets 90 and
        // the title is cut to 110. The inner min keeps the lower bound from passing the upper,
        // which std::clamp requires.
        countWidth = std::clamp(room - titleNeeds, std::min(twoLines, countLine), countLine);
    }
    countWidth = std::min(countWidth, room);
    // The title takes no more than it needs, so the info dot follows its text directly and spare
    // room falls before the count.
    const int titleWidth = std::min(room - countWidth, titleNeeds);
    // The width asked about is at least 1, even when the count has taken the whole room.
    const int titleHeight = title_->heightForWidth(std::max(1, titleWidth));
    title_->setGeometry(x, (line - titleHeight) / 2, titleWidth, titleHeight);
    x += titleWidth;
    if (info_) {
        const QSize size = info_->sizeHint();
        info_->setGeometry(x, (line - size.height()) / 2, size.width(), size.height());
    }
    const int countHeight = count_->heightForWidth(std::max(1, countWidth));
    count_->setGeometry(width() - countWidth, (line - countHeight) / 2, countWidth, countHeight);
    // Set even while the card is hidden, so it is in place whenever set() shows it.
    card_->setGeometry(0, line + hm::cardGap, width(), hm::cardHeight);
}

}  // namespace vrex
