/*
 * Builds one sponsored campaign as a card in one of five looks and reports what happens to it. The
 * constructor resolves the accent, lets buildLook assemble the widgets, then hooks up the
 * accessible name and the view tracker, whose callback is countView. The card has no layout of its
 * own: lookHeight works out the height for a width, and resizeEvent places the look. Taps on the
 * card and on the call-to-action both end in openLink, while the label row leads to openInfo;
 * these two and countView record the event with the campaign, placement and store key.
 */
#include "core/sponsored/widgets/SponsoredCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/sponsored/SponsoredProviders.h"
#include "core/sponsored/widgets/SponsoredInfoSheet.h"
#include "core/sponsored/widgets/SponsoredLabelRow.h"
#include "core/sponsored/widgets/SponsoredPicture.h"
#include "core/sponsored/widgets/SponsoredStats.h"
#include "core/sponsored/widgets/SponsoredTexts.h"
#include "core/sponsored/widgets/SponsoredViewTracker.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/OpenLink.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextFit.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/providers/WidgetRef.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

namespace {

namespace mc = sponsoredCardMetrics;

// Title and body call this from their theme callbacks, so the colour follows the theme while size
// and weight stay as the look chose them.
TextStyle sponsoredCardText(double size, int weight, QColor colour)
{
    TextStyle style;
    style.size = size;
    style.weight = weight;
    style.lineHeight = 1.3;
    style.color = std::move(colour);
    return style;
}

// The call-to-action: the caption in the accent on a light tint of it, then the open-in-new icon.
class SponsoredCtaButton final : public KeyTapDetector {
public:
    // Both caption and accent may be missing: the caption then comes from the localised texts, the
    // accent from the theme at paint time.
    SponsoredCtaButton(std::optional<QString> caption, std::optional<QColor> accent, std::function<void()> onTap)
        : caption_(std::move(caption)), accent_(accent)
    {
        setObjectName(QStringLiteral("sponsoredCta"));
        setOnTap(std::move(onTap));
        setRingRadius(mc::ctaRadius);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        watchL10n(this, [this](const l10n::AppLocalizations& l) {
            // Trimming only serves the test: a caption of nothing but spaces counts as missing,
            // any other is shown exactly as given.
            text_ = caption_ && !caption_->trimmed().isEmpty() ? *caption_ : l.sponsoredMore();
            setAccessibleName(text_);
            // The text decides the width in sizeHint, so a new language needs a new layout pass as
            // well as a repaint.
            updateGeometry();
            update();
        });
        watchTheme(this, [this](const AppTheme&) { update(); });
    }
    const QString& text() const { return text_; }
    QSize sizeHint() const override
    {
        // Rounded up because the width is fractional: 50.2 becomes 51. Rounded down, the button at
        // its own size hint would be too narrow for its text and paintEvent would elide it.
        const double textWidth = QFontMetricsF(font()).horizontalAdvance(text_);
        return QSize(static_cast<int>(std::ceil(textWidth)) + 2 * mc::ctaPaddingH + mc::ctaGap + mc::ctaIconSize, mc::ctaHeight);
    }
    // Leaves out the text and the gap, so a narrow layout may shrink the button and the caption is
    // elided instead of forcing the card wider.
    QSize minimumSizeHint() const override { return QSize(2 * mc::ctaPaddingH + mc::ctaIconSize, mc::ctaHeight); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Resolved at each paint, which is why the theme watcher above needs no more than an
        // update().
        const QColor accent = accent_.value_or(colorsOf(this).accent);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(accent, isPressed() ? 2 * mc::ctaTintOpacity : mc::ctaTintOpacity));
        painter.drawRoundedRect(QRectF(rect()), mc::ctaRadius, mc::ctaRadius);
        const QFont f = font();
        painter.setFont(f);
        painter.setPen(accent);
        // Subtracts the same paddings, gap and icon that sizeHint adds, so the two must change
        // together. The floor of 0 covers a button narrower than those fixed parts.
        const int room = std::max(0, width() - 2 * mc::ctaPaddingH - mc::ctaGap - mc::ctaIconSize);
        const QString shown = QFontMetricsF(f).elidedText(text_, Qt::ElideRight, room);
        const double textWidth = QFontMetricsF(f).horizontalAdvance(shown);
        painter.drawText(QRectF(mc::ctaPaddingH, 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
        // Measured from the text as drawn, not from the room, so the icon follows directly after a
        // short or elided caption instead of sticking to the right edge.
        const double iconX = mc::ctaPaddingH + textWidth + mc::ctaGap;
        paintGlyph(painter, QRectF(iconX, (height() - mc::ctaIconSize) / 2.0, mc::ctaIconSize, mc::ctaIconSize),
                   Glyph::openInNew, accent);
    }

private:
    // Measuring and painting both use this font, which keeps sizeHint and the elision in step. It
    // hides QWidget::font, so a font set on the button has no effect here; the family is the
    // application's default.
    QFont font() const
    {
        QFont f;
        f.setPixelSize(static_cast<int>(mc::ctaTextSize));
        f.setWeight(static_cast<QFont::Weight>(mc::ctaWeight));
        return f;
    }
    std::optional<QString> caption_;
    std::optional<QColor> accent_;
    QString text_;
};

// The dark translucent pill of the banner's label row.
class SponsoredBannerPill final : public QWidget {
public:
    explicit SponsoredBannerPill(QWidget* row)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        auto* box = new QHBoxLayout(this);
        box->setContentsMargins(mc::pillPaddingH, 0, mc::pillPaddingH / 2, 0);
        // The layout makes the row a child of the pill, so the pill's size hint is the row's plus
        // the paddings, and SponsoredBannerFrame places it by that hint.
        box->addWidget(row);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(onPhoto::veil, mc::pillOpacity));
        painter.drawRoundedRect(QRectF(rect()), mc::pillRadius, mc::pillRadius);
    }
};

// The banner: the picture at its aspect ratio, the pill at its lower left.
class SponsoredBannerFrame final : public QWidget {
public:
    // Becomes the parent, and so the owner, of both widgets. The picture is parented first because
    // a later sibling is stacked above an earlier one; the other way round it would cover the
    // pill.
    SponsoredBannerFrame(SponsoredPicture* picture, QWidget* pill) : picture_(picture), pill_(pill)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        picture_->setParent(this);
        pill_->setParent(this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        QSizePolicy policy = sizePolicy();
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    // The picture alone sets the height, as the pill lies over it and adds none.
    int heightForWidth(int width) const override { return picture_->heightForWidth(width); }
    QSize sizeHint() const override { return picture_->sizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        picture_->setGeometry(rect());
        const QSize pill = pill_->sizeHint();
        // The pill keeps its natural width until that would break the inset on either side, then
        // it is narrowed. The inner floor of 0 covers a frame narrower than two insets.
        const int w = std::min(pill.width(), std::max(0, width() - 2 * mc::pillInset));
        pill_->setGeometry(mc::pillInset, height() - mc::pillInset - pill.height(), w, pill.height());
    }

private:
    SponsoredPicture* picture_;
    QWidget* pill_;
};

// Passing the owner to the constructor installs the layout on it, so the owner must not have a
// layout yet. Several callers replace the spacing afterwards.
QVBoxLayout* sponsoredColumn(QWidget* owner, QMargins padding)
{
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(padding);
    column->setSpacing(mc::spacing);
    return column;
}

}  // namespace

// The order matters: buildLook hands accent_ to the pictures and the button, so the accent is
// resolved first, and it sets tapArea_, which the accessible name below is also given to.
SponsoredCard::SponsoredCard(SponsoredCampaign campaign, SponsoredPlacement placement, SponsoredStyle look,
                             std::optional<QMargins> margin, bool fill, QWidget* parent)
    : QWidget(parent), campaign_(std::move(campaign)), placement_(placement), style_(look),
      margin_(margin.value_or(defaultMargin(look))), fill_(fill)
{
    setObjectName(QStringLiteral("sponsoredCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Without a campaign accent accent_ stays empty, and the button falls back to the theme's.
    if (campaign_.accent) accent_ = QColor::fromRgba(*campaign_.accent);
    // Out of a cell the card is as high as its look at its width, never squeezed.
    QSizePolicy policy(QSizePolicy::Preferred, fill_ ? QSizePolicy::Ignored : QSizePolicy::Fixed);
    // In a cell the cell dictates the height, so the card must not ask its layout for one that
    // depends on the width.
    policy.setHeightForWidth(!fill_);
    setSizePolicy(policy);
    look_ = buildLook();
    look_->setParent(this);
    if (fill_) setMinimumHeight(0);
    // One node for the whole card: the label text and the advertiser.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        const QString name = sponsoredAccessibleName(l, campaign_);
        setAccessibleName(name);
        // There is a tap area only for a campaign with a url; otherwise the name is set on the
        // card alone.
        if (tapArea_) tapArea_->setAccessibleName(name);
    });
    tracker_ = new SponsoredViewTracker(this, [this] { countView(); });
}

// The only default gap is the one below, smaller for the compact and route looks. It applies when
// the caller passes no margin; an explicit margin replaces it entirely.
QMargins SponsoredCard::defaultMargin(SponsoredStyle look)
{
    const bool small = look == SponsoredStyle::compact || look == SponsoredStyle::route;
    return QMargins(0, 0, 0, small ? mc::smallGapBelow : mc::gapBelow);
}

QWidget* SponsoredCard::buildLook()
{
    // Created before the switch because every builder places labelRow_ in its own layout. On the
    // banner it lies on the dark pill, hence the ink for photos; elsewhere it gets no colour
    // override.
    labelRow_ = new SponsoredLabelRow(campaign_, [this] { openInfo(); },
                                      style_ == SponsoredStyle::banner ? std::optional<QColor>(onPhoto::ink) : std::nullopt);
    switch (style_) {
    case SponsoredStyle::compact: return buildCompactOrLarge(false);
    case SponsoredStyle::large: return buildCompactOrLarge(true);
    case SponsoredStyle::wall: return buildWall();
    case SponsoredStyle::route: return buildRoute();
    case SponsoredStyle::banner: return buildBanner();
    }
    // A value outside the cases above is shown as the compact look.
    return buildCompactOrLarge(false);
}

QWidget* SponsoredCard::buildTitle(double size, int lines)
{
    auto* title = new StyledText(campaign_.title, [size](const AppTheme& t) {
        return sponsoredCardText(size, mc::titleWeight, t.colors.textPrimary);
    });
    title->setObjectName(QStringLiteral("sponsoredTitle"));
    title->setMaxLines(lines);
    allowElide(title);  // a long title ends in "…" after its lines
    return title;
}

// Returns null for a blank body, so callers must test the result before adding it; that way no
// empty row takes up spacing in the column.
QWidget* SponsoredCard::buildBody(double size)
{
    if (campaign_.body.trimmed().isEmpty()) return nullptr;
    auto* body = new StyledText(campaign_.body, [size](const AppTheme& t) {
        return sponsoredCardText(size, 400, t.colors.textSecondary);
    });
    body->setObjectName(QStringLiteral("sponsoredBody"));
    // A campaign with 0 or negative lines but a body text still gets one line.
    body->setMaxLines(std::max(1, campaign_.bodyLines));
    allowElide(body);  // so does a long body
    return body;
}

// Returns null without a url, as the button would have nothing to open.
QWidget* SponsoredCard::buildCta()
{
    if (!campaign_.url) return nullptr;
    auto* button = new SponsoredCtaButton(campaign_.cta, accent_, [this] { openLink(); });
    cta_ = button;
    return button;
}

// The two looks differ only in the picture, which the large one shows when the campaign has an
// image url. The compact look never creates one.
QWidget* SponsoredCard::buildCompactOrLarge(bool large)
{
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = sponsoredColumn(content, QMargins());
    column->setSpacing(0);
    if (large && campaign_.image.url) {
        picture_ = new SponsoredPicture(campaign_.image, accent_);
        picture_->setKeepsAspect(true);
        // VrexCard below is given only a margin and a tap handler, so it keeps its default radius;
        // the picture takes the same one for its corners to match.
        picture_->setRadius(VrexCardOptions{}.radius, true);
        column->addWidget(picture_);
    }
    auto* text = new QWidget;
    auto* lines = sponsoredColumn(text, QMargins(mc::padding, mc::padding, mc::padding, mc::padding));
    lines->addWidget(labelRow_, 0, Qt::AlignLeft);
    lines->addWidget(buildTitle(mc::titleSize, 2));
    if (QWidget* body = buildBody(mc::bodySize)) lines->addWidget(body);
    if (QWidget* cta = buildCta()) {
        lines->addSpacing(mc::spacing / 2);
        lines->addWidget(cta, 0, Qt::AlignLeft);
    }
    column->addWidget(text);
    // In a cell higher than the content the spare height collects below the text instead of
    // spreading the rows apart.
    if (fill_) column->addStretch(1);
    auto* card = new VrexCard(content, {.margin = margin_, .onTap = campaign_.url ? std::function<void()>([this] {
                                                                 openLink();
                                                             })
                                                                                : std::function<void()>()});
    // Set only with a url, matching the empty tap handler otherwise; the constructor relies on
    // this when it hands out the accessible name.
    if (campaign_.url) tapArea_ = card;
    return card;
}

// Unlike the large look, this one creates the picture even without an image url, and it has no
// call-to-action button: the card itself is the way to the link.
QWidget* SponsoredCard::buildWall()
{
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = sponsoredColumn(content, QMargins());
    column->setSpacing(0);
    picture_ = new SponsoredPicture(campaign_.image, accent_);
    picture_->setRadius(VrexCardOptions{}.radius, true);
    if (fill_) {
        // Ignoring the picture's own height, with a minimum of 0 and the only stretch in the
        // column, lets it take whatever the text leaves and shrink first when the cell is low.
        picture_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
        picture_->setMinimumHeight(0);
        column->addWidget(picture_, 1);
    } else {
        picture_->setFixedHeight(mc::wallPictureHeight);
        column->addWidget(picture_);
    }
    auto* text = new QWidget;
    auto* lines = sponsoredColumn(text, QMargins(mc::padding, mc::padding - 2, mc::padding, mc::padding));
    lines->setSpacing(mc::spacing / 2);
    lines->addWidget(buildTitle(mc::titleSize, 1));
    lines->addWidget(labelRow_, 0, Qt::AlignLeft);
    if (QWidget* body = buildBody(mc::bodySize)) lines->addWidget(body);
    column->addWidget(text);
    auto* card = new VrexCard(content, {.margin = margin_, .onTap = campaign_.url ? std::function<void()>([this] {
                                                                 openLink();
                                                             })
                                                                                : std::function<void()>()});
    if (campaign_.url) tapArea_ = card;
    return card;
}

QWidget* SponsoredCard::buildRoute()
{
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(mc::padding - 2, mc::padding - 2, mc::padding - 2, mc::padding - 2);
    row->setSpacing(mc::routeGap);
    // Goes by the allowed lines, not the lines actually filled: 3 allowed lines with a short body
    // align to the top, while 2 allowed lines with a blank body stay centred.
    const bool top = campaign_.bodyLines >= 2 && !campaign_.body.trimmed().isEmpty();
    const Qt::Alignment align = top ? Qt::AlignTop : Qt::AlignVCenter;
    picture_ = new SponsoredPicture(campaign_.image, accent_);
    picture_->setFixedSize(mc::routePicture, mc::routePicture);
    picture_->setRadius(mc::routePictureRadius);
    row->addWidget(picture_, 0, align);
    auto* text = new QWidget;
    auto* lines = sponsoredColumn(text, QMargins());
    lines->setSpacing(2);
    lines->addWidget(buildTitle(mc::routeTitleSize, 1));
    lines->addWidget(labelRow_, 0, Qt::AlignLeft);
    if (QWidget* body = buildBody(mc::routeBodySize)) lines->addWidget(body);
    // The stretch gives the text all the width left by the fixed picture and the icon, so a long
    // title is elided before it can push the icon out.
    row->addWidget(text, 1, align);
    if (campaign_.url) {
        auto* open = new IconView(glyphIcon(Glyph::openInNew), mc::openIconSize,
                                  [](const AppTheme& t) { return t.colors.textMuted; });
        open->setObjectName(QStringLiteral("sponsoredOpenIcon"));
        row->addWidget(open, 0, align);
    }
    auto* card = new VrexCard(content, {.margin = margin_, .onTap = campaign_.url ? std::function<void()>([this] {
                                                                 openLink();
                                                             })
                                                                                : std::function<void()>()});
    if (campaign_.url) tapArea_ = card;
    return card;
}

// Shows only the picture and the label pill, with no title, body or button. It is not wrapped in a
// VrexCard, so margin_ is not applied here; lookHeight and resizeEvent account for it instead.
QWidget* SponsoredCard::buildBanner()
{
    picture_ = new SponsoredPicture(campaign_.image, accent_);
    picture_->setKeepsAspect(true);
    picture_->setRadius(mc::bannerRadius);
    auto* frame = new SponsoredBannerFrame(picture_, new SponsoredBannerPill(labelRow_));
    auto* tap = new KeyTapDetector(frame, campaign_.url ? std::function<void()>([this] { openLink(); })
                                                        : std::function<void()>(),
                                   nullptr, mc::bannerRadius);
    if (campaign_.url) tapArea_ = tap;
    return tap;
}

// For the banner the margins are taken off the width and added to the height. At width 300 with
// margins of 10 left and right, 0 above and 16 below, a picture 140 high at width 280 gives 156.
// The other looks passed margin_ to their VrexCard, so they are asked with the full width and
// nothing is added.
int SponsoredCard::lookHeight(int width) const
{
    if (style_ == SponsoredStyle::banner) {
        const int inner = std::max(0, width - margin_.left() - margin_.right());
        return look_->heightForWidth(inner) + margin_.top() + margin_.bottom();
    }
    return look_->hasHeightForWidth() ? look_->heightForWidth(width) : look_->sizeHint().height();
}

int SponsoredCard::heightForWidth(int width) const
{
    return lookHeight(width);
}

// The height belongs to the look's own preferred width; at another width heightForWidth gives the
// matching one.
QSize SponsoredCard::sizeHint() const
{
    const int width = look_->sizeHint().width();
    return QSize(width, lookHeight(width));
}

void SponsoredCard::resizeEvent(QResizeEvent*)
{
    QRect area = rect();
    if (style_ == SponsoredStyle::banner) {
        area = area.marginsRemoved(margin_);
        // The height comes from the picture's width rather than from the card's rectangle, so the
        // banner keeps its aspect ratio even when the card is given another height.
        look_->setGeometry(area.x(), area.y(), area.width(), look_->heightForWidth(area.width()));
        return;
    }
    // In a cell the look keeps its natural height and is cut at the bottom; only the wall look's
    // picture gives way.
    if (fill_ && style_ != SponsoredStyle::wall) area.setHeight(lookHeight(width()));
    look_->setGeometry(area);
}

// Reached from the card's tap area and from the button. The url decided whether those exist, but
// the link opened is the one for this placement; if there is none, nothing is opened and no click
// is recorded.
void SponsoredCard::openLink()
{
    const std::optional<QString> link = campaign_.linkFor(placement_);
    if (!link) return;
    // Recorded before the link is opened, so the click counts whatever comes of opening it.
    SponsoredStats::of(this).click(campaign_, placement_, providers::read(this, sponsoredStoreProvider));
    const auto l = catalogueOrFallback(this);
    const OpenLinkStringsOf<l10n::AppLocalizations> strings(*l);
    WindowErrorNotes notes;
    openWebLink(strings, &notes, *link);
}

// Called by the label row, also for campaigns without a url. The request is recorded first; the
// sheet then runs on its own and this method does not wait for it to close.
void SponsoredCard::openInfo()
{
    SponsoredStats::of(this).info(campaign_, placement_, providers::read(this, sponsoredStoreProvider));
    runUnawaited(showSponsoredInfo(this, campaign_, placement_));
}

void SponsoredCard::countView()
{
    // Counted under the same id that eligibleCampaigns looks up, so with a cap of 3 the third view
    // today takes the campaign out the next time eligibility is worked out.
    providers::read(this, sponsoredFrequencyProvider).countView(campaign_.id);
    SponsoredStats::of(this).view(campaign_, placement_, providers::read(this, sponsoredStoreProvider));
}

}  // namespace vrex
