/*
 * Builds the page for a wall that has no templates: one card with a title, a body text, six
 * numbered steps and a button. The constructor first lays out the widgets with empty texts and
 * keeps pointers to the labels and the button. Two watchers registered at its end supply what
 * varies: one sets the outer margins from the view width, the other sets the texts for the
 * language. The button runs the callback passed in, so this widget knows nothing of navigation.
 */
#include "features/generator/presentation/library/GeneratorLibraryIntro.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/generator/presentation/library/IntroStepIcons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The step's icon in a small circle of the accent.
class IntroStepBadge : public QWidget {
public:
    explicit IntroStepBadge(QIcon icon, QWidget* parent = nullptr) : QWidget(parent)
    {
        namespace m = generatorIntroMetrics;
        setFixedSize(m::stepCircle, m::stepCircle);
        // The badge has no layout, so the icon is a child placed by hand. Its offset is half of
        // what the circle leaves over, (34 - 18) / 2 = 8 pixels, and the fixed size set above
        // keeps it centred whatever the row's height.
        auto* glyph = new IconView(std::move(icon), m::stepIconSize, [](const AppTheme& t) { return t.colors.accent; }, this);
        glyph->move((m::stepCircle - m::stepIconSize) / 2, (m::stepCircle - m::stepIconSize) / 2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The accent is looked up at each paint and not stored, so a repaint after a theme change
        // picks up the new colour.
        p.setBrush(withOpacity(themeOf(this)->colors.accent, generatorIntroMetrics::stepTint));
        p.drawEllipse(QRectF(rect()));
    }
};

}  // namespace

GeneratorLibraryIntro::GeneratorLibraryIntro(std::function<void()> create, QWidget* parent) : QWidget(parent)
{
    namespace m = generatorIntroMetrics;
    setObjectName(QStringLiteral("generatorLibraryIntro"));
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* head = new QHBoxLayout;
    head->setSpacing(m::titleGap);
    head->addWidget(new IconView(glyphIcon(Glyph::autoAwesome), m::sparkleSize, [](const AppTheme& t) { return t.colors.accent; }),
                    0, Qt::AlignVCenter);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.titleLarge;
        style.weight = 700;
        return style;
    });
    title_->setObjectName(QStringLiteral("generatorIntroTitle"));
    head->addWidget(title_, 1, Qt::AlignVCenter);
    column->addLayout(head);
    column->addSpacing(m::bodyGap);

    body_ = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.bodyMedium;
        style.color = t.colors.textSecondary;
        style.lineHeight = generatorIntroMetrics::bodyLineHeight;
        return style;
    });
    body_->setObjectName(QStringLiteral("generatorIntroBody"));
    column->addWidget(body_);
    column->addSpacing(m::stepsGap);

    // Entry i belongs to step i + 1 and must match the order of the texts in the language watcher
    // below: addAPhoto at index 1 goes with genStepPhoto. A further step needs an entry in both
    // arrays and a higher bound in both loops.
    const QIcon icons[] = {
        introStepIcon(IntroStepGlyph::label), glyphIcon(Glyph::addAPhoto), introStepIcon(IntroStepGlyph::height),
        glyphIcon(Glyph::person),             introStepIcon(IntroStepGlyph::touch), introStepIcon(IntroStepGlyph::verticalCentre),
    };
    for (int i = 0; i < 6; ++i) {
        if (i > 0) column->addSpacing(m::stepGap);
        auto* step = new QHBoxLayout;
        step->setSpacing(m::stepTextGap);
        step->addWidget(new IntroStepBadge(icons[i]), 0, Qt::AlignVCenter);
        auto* text = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium; });
        text->setObjectName(QStringLiteral("generatorIntroStep%1").arg(i + 1));
        step->addWidget(text, 1, Qt::AlignVCenter);
        steps_.push_back(text);
        column->addLayout(step);
    }
    column->addSpacing(m::buttonGap);

    create_ = new VrexSoftButton(QString(), std::move(create), glyphIcon(Glyph::add), {.filled = true});
    create_->setObjectName(QStringLiteral("generatorIntroCreate"));
    column->addWidget(create_);

    auto* card = new VrexCard(content, {.padding = QMargins(m::padding, m::padding, m::padding, m::padding)});
    card->setObjectName(QStringLiteral("generatorIntroCard"));
    outer->addWidget(card);
    // The stretch takes the spare height, so the card keeps its own height at the top.
    outer->addStretch(1);

    // The outer layout gets its margins only here, because the side padding depends on the width
    // while top and bottom are fixed.
    Adaptive::watchViewWidth(this, [this, outer](double) {
        const int side = int(contentSidePadding(this, generatorIntroMetrics::maxWidth));
        outer->setContentsMargins(side, generatorIntroMetrics::top, side, generatorIntroMetrics::bottom);
    });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.genIntroTitle());
        body_->setText(l.genIntroBody());
        const QString texts[] = {l.genStepName(), l.genStepPhoto(),  l.genStepGeometry(),
                                 l.genStepReach(), l.genStepHolds(), l.genStepZones()};
        // This indexes all six labels, so the watcher has to be registered after the loop that
        // fills steps_.
        for (int i = 0; i < 6; ++i) steps_[std::size_t(i)]->setText(QString::number(i + 1) + QStringLiteral(". ") + texts[i]);
        create_->setLabel(l.genCreateTemplate());
    });
}

}  // namespace vrex
