/*
 * Builds the two header rows of the walls list as horizontal layouts: an icon, a title that takes
 * the spare width and, for outdoor areas, a count, a tag and an import button. Texts are read once
 * in the constructors, and only the count can be set afterwards. The tag and the button share a
 * painted box as background; the tag shows an explanation, and the button pushes a route on the
 * nearest router.
 */
#include "features/walls/presentation/WallsSectionHeaders.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/AppTheme.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/OutdoorColors.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolTip>

namespace vrex {

namespace {

// A rounded fill of the outdoor soft colour behind its content.
class OutdoorSoftBox final : public QWidget {
public:
    explicit OutdoorSoftBox(QWidget* parent = nullptr) : QWidget(parent)
    {
        // The corners outside the rounded fill must let the row behind show through.
        setAttribute(Qt::WA_TranslucentBackground);
        // The colour is looked up in paintEvent and not stored, so a repaint is enough to follow a
        // theme change.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(OutdoorColors::soft(this));
        painter.drawRoundedRect(QRectF(rect()), wallsHeaderMetrics::tagRadius, wallsHeaderMetrics::tagRadius);
    }
};

}  // namespace

SprayWallSectionHeader::SprayWallSectionHeader(QWidget* parent) : QWidget(parent)
{
    namespace m = wallsHeaderMetrics;
    setObjectName(QStringLiteral("sprayWallSectionHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m::iconGap);
    // The children are made without a parent. Adding them to this widget's layout reparents them,
    // so Qt deletes them together with the header.
    row->addWidget(new IconView(glyphIcon(Glyph::homeWork), m::iconSize, [](const AppTheme& t) { return t.colors.accent; }));
    title_ = new StyledText(catalogueOrFallback(this)->wallsSpraywallSection(), [](const AppTheme& t) {
        return t.text.titleMedium.withSize(m::titleSize).withWeight(m::titleWeight);
    });
    title_->setMaxLines(1);
    row->addWidget(title_, 1);
}

QString SprayWallSectionHeader::title() const
{
    return title_->text();
}

OutdoorSectionHeader::OutdoorSectionHeader(int count, QWidget* parent) : QWidget(parent), count_(count)
{
    namespace m = wallsHeaderMetrics;
    setObjectName(QStringLiteral("outdoorSectionHeader"));
    const auto l = catalogueOrFallback(this);
    // fromRgba keeps the alpha of the packed value, which QColor's own constructor from a QRgb
    // would drop. The lambdas below capture the colour by value because they outlive this
    // constructor.
    const QColor green = QColor::fromRgba(OutdoorColors::green);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m::iconGap);
    auto* landscape = new IconView(glyphIcon(Glyph::landscape), m::iconSize, [green](const AppTheme&) { return green; });
    row->addWidget(landscape);
    auto* title = new StyledText(l->outdoorAreasTitle(), [](const AppTheme& t) {
        return t.text.titleMedium.withSize(m::titleSize).withWeight(m::titleWeight);
    });
    title->setMaxLines(1);
    // The stretch of 1 gives the title the spare width, which pushes the count, tag and button to
    // the right end.
    row->addWidget(title, 1);
    count_label_ = new StyledText(QString::number(count_), [](const AppTheme& t) {
        return t.text.bodyMedium.withColor(t.colors.textMuted).withWeight(m::countWeight);
    });
    count_label_->setObjectName(QStringLiteral("outdoorSectionCount"));
    row->addWidget(count_label_);

    // The "test" tag: its explanation opens on a tap as well as on hover.
    auto* tagBox = new OutdoorSoftBox;
    auto* tagLayout = new QHBoxLayout(tagBox);
    tagLayout->setContentsMargins(m::tagPaddingH, m::tagPaddingV, m::tagPaddingH, m::tagPaddingV);
    tagLayout->addWidget(new StyledText(l->outdoorTestTag().toUpper(), TextStyle{.size = m::tagTextSize,
                                                                                 .weight = m::tagWeight,
                                                                                 .color = green}));
    const QString note = l->outdoorPreviewNote();
    auto* tag = new KeyTapDetector(tagBox, nullptr);
    // The tooltip needs global coordinates, so the tag's lower left corner is mapped first. The
    // note is captured by value, as the tap comes long after this constructor has returned.
    tag->setOnTap([tag, note] { QToolTip::showText(tag->mapToGlobal(tag->rect().bottomLeft()), note, tag); });
    tag->setToolTip(note);
    tag->setObjectName(QStringLiteral("outdoorTestTag"));
    tag_ = tag;
    row->addWidget(tag_, 0, Qt::AlignVCenter);

    auto* buttonBox = new OutdoorSoftBox;
    auto* buttonLayout = new QHBoxLayout(buttonBox);
    // The side padding is 6 + 2 = 8 pixels. There is none above or below, since the height is
    // given to the HitArea as buttonHeight.
    buttonLayout->setContentsMargins(m::tagPaddingH + 2, 0, m::tagPaddingH + 2, 0);
    buttonLayout->setSpacing(4);
    buttonLayout->addWidget(
        new IconView(glyphIcon(Glyph::fileImport), m::buttonIconSize, [green](const AppTheme&) { return green; }));
    buttonLayout->addWidget(new StyledText(l->outdoorSectionLabel(), TextStyle{.size = m::buttonTextSize,
                                                                               .weight = m::countWeight,
                                                                               .color = green}));
    // Measured only once the icon and label are in the layout; earlier, the hint would cover
    // little more than the margins.
    const int buttonWidth = buttonBox->sizeHint().width();
    import_ = new HitArea(buttonBox, [this] {
        // The router is looked up at the tap and not during construction, when the header may not
        // yet sit inside a page. Without a router the tap does nothing.
        if (auto* router = router::Router::maybeOf(this)) router->push(QStringLiteral("/zaruvev-import"));
    }, l->outdoorSectionLabel(), m::buttonHeight, buttonWidth);
    import_->setObjectName(QStringLiteral("outdoorImportButton"));
    row->addWidget(import_, 0, Qt::AlignVCenter);
}

// Changes the number and its label together, so count() and countText() keep agreeing. The number
// is written without group separators: 1200 shows as "1200".
void OutdoorSectionHeader::setCount(int count)
{
    count_ = count;
    count_label_->setText(QString::number(count));
}

QString OutdoorSectionHeader::countText() const
{
    return count_label_->text();
}

}  // namespace vrex
