/*
 * Builds the name card and the map card once, then keeps them in step with the editor state.
 * Typing and map picks go straight into the state, and its stateChanged signal leads back to
 * refresh, which updates the edit right, the plan and the marked position. Texts follow a separate
 * path: retext runs on a language change and replaces the help dots. The plan image is the one
 * part that refresh may destroy and make again.
 */
#include "features/generator/presentation/editor/frame/TemplateInfoStep.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/routes/widgets/RouteMapPositionImage.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/layout/Adaptive.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vrex {

namespace {

StyledText* templateInfoQuestion()
{
    namespace m = templateInfoStepMetrics;
    return new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::questionSize, .weight = m::questionWeight, .color = t.colors.textPrimary};
    });
}

// The question and its information dot on one line.
QWidget* templateInfoTitleRow(StyledText* question, QHBoxLayout** layout)
{
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    // The question takes all the spare width, so the dot that retext appends later ends up at the
    // right edge.
    h->addWidget(question, 1);
    *layout = h;
    return row;
}

}  // namespace

TemplateInfoStep::TemplateInfoStep(TemplateEditorState& state, QWidget* parent) : PlainScrollArea(parent), state_(state)
{
    namespace m = templateInfoStepMetrics;
    setObjectName(QStringLiteral("templateInfoStep"));

    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setSpacing(m::cardGap);

    // The name card.
    auto* nameBody = new QWidget;
    auto* nameLayout = new QVBoxLayout(nameBody);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(m::titleGap);
    nameQuestion_ = templateInfoQuestion();
    QHBoxLayout* nameRow = nullptr;
    nameTitle_ = templateInfoTitleRow(nameQuestion_, &nameRow);
    nameLayout->addWidget(nameTitle_);
    name_ = new FormTextField({.leadingIcon = [](QPainter& p, const QRectF& box, const QColor& colour) {
                                   paintGlyph(p, box, Glyph::nameBadge, colour);
                               },
                               .objectName = QStringLiteral("templateNameField")});
    // QLineEdit applies this limit to text set from code as well as to typing.
    name_->lineEdit()->setMaxLength(m::nameMaxLength);
    // The card's question is the field's label.
    name_->label()->hide();
    // textEdited fires for the user's typing but not for setText, so filling in the stored name in
    // refresh is not reported back as an edit.
    connect(name_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) { state_.setName(text); });
    nameLayout->addWidget(name_);
    column_->addWidget(new VrexCard(nameBody, {.padding = QMargins(m::cardPadding, m::cardPadding, m::cardPadding, m::cardPadding),
                                               .guardedTaps = false}));

    // The map card, shown while the wall has a plan.
    auto* mapBody = new QWidget;
    mapLayout_ = new QVBoxLayout(mapBody);
    mapLayout_->setContentsMargins(0, 0, 0, 0);
    mapLayout_->setSpacing(m::titleGap);
    mapQuestion_ = templateInfoQuestion();
    QHBoxLayout* mapRow = nullptr;
    mapTitle_ = templateInfoTitleRow(mapQuestion_, &mapRow);
    mapLayout_->addWidget(mapTitle_);
    mapCard_ = new VrexCard(mapBody, {.padding = QMargins(m::cardPadding, m::cardPadding, m::cardPadding, m::cardPadding),
                                      .guardedTaps = false});
    mapCard_->setObjectName(QStringLiteral("templateMapCard"));
    // Hidden until placeMap receives a plan's address.
    mapCard_->hide();
    column_->addWidget(mapCard_);
    // Takes up the height left over, so the cards stay at the top instead of being spread out in a
    // tall view.
    column_->addStretch(1);
    setWidget(content);

    // The side margins depend on the width of the view, so they are worked out again on each
    // change; layout margins are whole pixels, hence the cut to int.
    Adaptive::watchViewWidth(this, [this](double) {
        const int side = int(contentSidePadding(this, templateInfoStepMetrics::maxWidth));
        column_->setContentsMargins(side, templateInfoStepMetrics::top, side, templateInfoStepMetrics::bottom);
    });
    watchL10n(this, [this](const l10n::AppLocalizations&) { retext(); });
    connect(&state_, &TemplateEditorState::stateChanged, this, [this] { refresh(); });
    // The state may already hold a template, and a signal sent before the connection above is not
    // repeated.
    refresh();
}

// Rewrites every text in the current language. On the first run both dot pointers are null, and
// deleting null does nothing.
void TemplateInfoStep::retext()
{
    const auto l = l10nOf(this);
    nameQuestion_->setText(l->tedNameQuestion());
    mapQuestion_->setText(l->tedMapQuestion());
    name_->setHint(l->tedNameHint());
    // The dots hold their text: new ones for a new language.
    delete nameHelp_;
    nameHelp_ = new InfoDot(l->tedNameHelp(), l->tedNameQuestion());
    nameHelp_->setObjectName(QStringLiteral("templateNameHelp"));
    // The cast relies on templateInfoTitleRow giving each row a QHBoxLayout, so the two must
    // change together. A deleted widget leaves its layout by itself, so the new dot takes the old
    // one's place after the question.
    static_cast<QHBoxLayout*>(nameTitle_->layout())->addWidget(nameHelp_, 0, Qt::AlignTop);
    delete mapHelp_;
    mapHelp_ = new InfoDot(l->tedMapHelp(), l->tedMapQuestion());
    mapHelp_->setObjectName(QStringLiteral("templateMapHelp"));
    static_cast<QHBoxLayout*>(mapTitle_->layout())->addWidget(mapHelp_, 0, Qt::AlignTop);
}

// Runs on every state change, including those caused by this step's own input. The map is placed
// before its position is set, because placeMap may have just made a new image that does not know
// the position yet.
void TemplateInfoStep::refresh()
{
    const std::optional<WallTemplate>& t = state_.wallTemplate();
    // The field gets the stored name once; after that it keeps what the user typed.
    if (t && !nameFilled_) {
        nameFilled_ = true;
        name_->setText(t->name());
    }
    name_->setEnabled(state_.canEdit());
    // A missing address becomes an empty string, which placeMap takes as no plan.
    placeMap(state_.mapImageUrl().value_or(QString()), state_.canEdit());
    if (map_ && t) map_->setPosition(t->mapX(), t->mapY());
}

// Shows, hides or rebuilds the plan. The same address with the same right leaves the image alone;
// the same address after the right was gained rebuilds it. An empty address only hides the card,
// so the old image is still there if that address returns.
void TemplateInfoStep::placeMap(const QString& url, bool canEdit)
{
    namespace m = templateInfoStepMetrics;
    mapCard_->setVisible(!url.isEmpty());
    // This early return also matters during a pick: the pick changes the state, which can lead
    // back here, and the image must not be deleted while its own callback is running.
    if (url.isEmpty() || (map_ && url == mapUrl_ && canEdit == mapEditable_)) return;
    // The plan's picking is fixed when it is made: a new plan, or a new right, makes it again.
    delete map_;
    mapUrl_ = url;
    mapEditable_ = canEdit;
    RouteMapPositionImageOptions options{.imageUrl = url, .borderRadius = m::mapRadius, .minAspectRatio = m::mapMinAspect,
                                         .maxAspectRatio = m::mapMaxAspect};
    // Without the edit right no callback is set, so no pick from this image reaches the state.
    if (canEdit) options.onPick = [this](double x, double y) { state_.setMapPosition({x, y}); };
    map_ = new RouteMapPositionImage(std::move(options));
    map_->setObjectName(QStringLiteral("templateMapImage"));
    // The deleted image has already left the layout, so the new one again comes last, under the
    // question.
    mapLayout_->addWidget(map_);
}

}  // namespace vrex
