/*
 * Assembles a statistics card from a column of icon, value and label. The column is built by a
 * free function while the base class is being constructed, when the tile's own members do not
 * exist yet. The constructor body therefore finds the two texts again by object name and keeps
 * them for the getters and the accessible name.
 */
#include "core/profile/widgets/StatTile.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/StyledText.h"

#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The tinted square with the icon.
class StatTileIcon final : public QWidget {
public:
    StatTileIcon(Glyph glyph, QColor colour, QWidget* parent) : QWidget(parent), glyph_(glyph), colour_(colour)
    {
        setFixedSize(statTileMetrics::iconBox, statTileMetrics::iconBox);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = statTileMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(colour_, m::iconTint));
        painter.drawRoundedRect(QRectF(rect()), m::iconBoxRadius, m::iconBoxRadius);
        // Centres the glyph: (44 - 22) / 2 = 11, so it fills the square from 11 to 33 on both
        // axes.
        const double inset = (m::iconBox - m::iconSize) / 2.0;
        paintGlyph(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), glyph_, colour_);
    }

private:
    Glyph glyph_;
    QColor colour_;
};

// The column is returned without a parent; the card it is passed to takes it into its widget tree,
// which the later findChild calls depend on.
QWidget* statTileContent(Glyph icon, QColor colour, QString valueText, QString labelText)
{
    namespace m = statTileMetrics;
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new StatTileIcon(icon, colour, column), 0, Qt::AlignLeft);
    layout->addSpacing(m::iconGap);
    auto* value = new StyledText(std::move(valueText),
                           [](const AppTheme& t) { return t.text.headlineSmall.withWeight(m::valueWeight); }, column);
    value->setObjectName(QStringLiteral("statTileValue"));
    value->setMaxLines(1);
    layout->addWidget(value);
    layout->addSpacing(m::labelGap);
    auto* label = new StyledText(std::move(labelText), [](const AppTheme& t) {
        return t.text.bodySmall.withSize(m::labelSize).withColor(t.colors.textSecondary);
    }, column);
    label->setObjectName(QStringLiteral("statTileLabel"));
    layout->addWidget(label);
    return column;
}

}  // namespace

StatTile::StatTile(QString value, QString label, Glyph icon, QColor colour, std::function<void()> onTap,
                   QWidget* parent)
    : VrexCard(statTileContent(icon, colour, std::move(value), std::move(label)),
               VrexCard::Options{.padding = statTileMetrics::padding, .onTap = std::move(onTap), .radius = statTileMetrics::radius},
               parent)
{
    setObjectName(QStringLiteral("statTile"));
    // These names must match the ones set in statTileContent, since the pointers are used without
    // a null check.
    value_ = findChild<StyledText*>(QStringLiteral("statTileValue"));
    label_ = findChild<StyledText*>(QStringLiteral("statTileLabel"));
    // Puts the label before the value, so "Sends" with "12" is announced as "Sends 12".
    setAccessibleName(label_->text() + QLatin1Char(' ') + value_->text());
}

QString StatTile::value() const { return value_->text(); }
QString StatTile::label() const { return label_->text(); }

}  // namespace vrex
