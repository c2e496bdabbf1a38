/*
 * Bottom sheet in which the user picks a plan and either a difficulty or, for the custom plan, six
 * numbers. Edits stay in the sheet's own plan id, difficulty and text fields; the choice it was
 * opened with is left untouched until Apply merges the two. Every change of plan or difficulty
 * goes through one refresh that brings the visible parts in line with that state. The result
 * leaves through the callback if one was given, otherwise as the value popped from the navigator,
 * which is how the awaiting opener receives it.
 */
#include "features/training/presentation/screen/TrainingSettingsSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/TextFit.h"
#include "features/training/domain/copy/PresetLocalizedCopy.h"
#include "features/training/presentation/screen/TrainingPlanPicker.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {


// A difficulty chip: a pill at least 92 px wide, accent-tinted with a check when selected.
class TrainingDifficultyChip : public KeyTapDetector {
public:
    TrainingDifficultyChip(QString label, std::function<void()> onTap, QWidget* parent = nullptr)
        : KeyTapDetector(parent), label_(std::move(label))
    {
        setOnTap(std::move(onTap));
        setRingRadius(20);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(38);
        setMinimumWidth(92);
        // The colours are read while painting, so a theme change needs a repaint and no new
        // layout.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }
    void setSelected(bool selected)
    {
        selected_ = selected;
        // The check mark widens the size hint, so the layout has to be told before the repaint.
        updateGeometry();
        update();
    }
    bool selected() const { return selected_; }
    void setLabel(const QString& label)
    {
        label_ = label;
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        // Size and weight must match those set in paintEvent, or the measured width no longer fits
        // the drawn label.
        QFont f = font();
        f.setPixelSize(14);
        f.setWeight(QFont::DemiBold);
        // Rounded up: the paint elides against the same padding, so a width rounded down cut the
        // label by a fraction of a pixel.
        const double text = QFontMetricsF(f).horizontalAdvance(label_);
        // 32 is the side padding, and 22 is the check's 18 plus its gap of 4. A label 70 wide
        // gives 102 unselected and 124 selected; one 50 wide gives 82 and is raised to 92.
        return {std::max(92, static_cast<int>(std::ceil(text + 32 + (selected_ ? 22 : 0)))), 38};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const std::shared_ptr<const AppTheme> theme = themeOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset is half of the thicker 1.3 border, which keeps the whole stroke inside the
        // widget in both states.
        const QRectF box = QRectF(rect()).adjusted(0.65, 0.65, -0.65, -0.65);
        const QColor blue = brand::blue;
        QColor fill = theme->colors.surface;
        QColor border = theme->colors.border;
        double borderWidth = 1;
        QColor text = theme->colors.textSecondary;
        if (selected_) {
            fill = blue;
            fill.setAlphaF(0.12);
            border = blue;
            borderWidth = 1.3;
            text = theme->colors.accent;
        }
        p.setPen(QPen(border, borderWidth));
        p.setBrush(fill);
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        QFont f = font();
        f.setPixelSize(14);
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        const QFontMetricsF metrics(f);
        const double icon = selected_ ? 18 : 0;
        const double gap = selected_ ? 4 : 0;
        // The room for text uses the same padding, icon and gap as sizeHint, so a chip at its
        // hinted width shows the full label and only a narrower one elides it.
        const QString shown = fitText(this, metrics, label_, width() - 32 - icon - gap);
        const double contentWidth = icon + gap + metrics.horizontalAdvance(shown);
        // Check and label are centred as one group: at width 124 with a label of 70 the content is
        // 92, so x starts at 16.
        double x = (width() - contentWidth) / 2;
        if (selected_) {
            paintGlyph(p, QRectF(x, (height() - icon) / 2, icon, icon), Glyph::check, text);
            x += icon + gap;
        }
        p.setPen(text);
        p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
    }

private:
    QString label_;
    bool selected_ = false;
};

QString trainingDifficultyLabel(const l10n::AppLocalizations& l, TrainingDifficulty difficulty)
{
    switch (difficulty) {
    case TrainingDifficulty::easy: return l.trainingDifficultyEasy();
    case TrainingDifficulty::medium: return l.trainingDifficultyMedium();
    case TrainingDifficulty::hard: return l.trainingDifficultyHard();
    }
    return {};
}

// This order is the index shared by the chips, their labels and the selection test in refresh.
constexpr std::array<TrainingDifficulty, 3> trainingSheetDifficulties{TrainingDifficulty::easy, TrainingDifficulty::medium,
                                                                      TrainingDifficulty::hard};

}  // namespace

// Builds all widgets with empty texts first, then fills in the translations, then calls refresh to
// settle visibility and selection. The plan id and difficulty are read from current_, because the
// parameter has already been moved from; current_ must therefore stay declared before them.
TrainingSettingsSheet::TrainingSettingsSheet(TrainingChoice current, std::function<void(TrainingChoice)> onApply,
                                             QWidget* parent)
    : BottomSheetFrame({}, parent),
      current_(std::move(current)),
      presetId_(current_.presetId),
      difficulty_(current_.difficulty),
      onApply_(std::move(onApply))
{
    setObjectName(QStringLiteral("trainingSettingsSheet"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 0, 16, 16);
    column->setSpacing(14);

    auto* title = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = 20, .weight = 800, .color = t.colors.textPrimary};
    });
    column->addWidget(title);

    auto* planLabel = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = 12, .weight = 600, .color = t.colors.textSecondary};
    });
    column->addWidget(planLabel);
    // The picker is a coroutine while the field expects a plain callback, so it is started without
    // anyone awaiting it.
    plan_ = new TrainingPlanField([this] { runUnawaited(pickPlan()); }, [this](int step) { stepPlan(step); }, body);
    plan_->setObjectName(QStringLiteral("trainingPlan"));
    column->addWidget(plan_);

    chips_ = new QWidget(body);
    auto* chipRow = new QHBoxLayout(chips_);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(8);
    for (const TrainingDifficulty difficulty : trainingSheetDifficulties) {
        auto* chip = new TrainingDifficultyChip(QString(), [this, difficulty] { chooseDifficulty(difficulty); }, chips_);
        chip->setObjectName(QStringLiteral("trainingDifficulty_%1").arg(static_cast<int>(difficulty)));
        chipButtons_.push_back(chip);
        chipRow->addWidget(chip);
    }
    chipRow->addStretch(1);
    column->addWidget(chips_);

    customBox_ = new QWidget(body);
    auto* fields = new QVBoxLayout(customBox_);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(10);
    const TrainingConfig& c = current_.custom;
    // The order prepare, work, rest, reps, sets, set rest is repeated in the labels below and in
    // apply; changing it in one place would put numbers under the wrong label.
    const std::array<int, 6> values{c.prepare, c.work, c.rest, c.reps, c.sets, c.setRest};
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        auto* field = new FormTextField({.objectName = QStringLiteral("trainingCustom%1").arg(i)}, customBox_);
        field->setText(QString::number(values[i]));
        if (QLineEdit* line = field->lineEdit()) {
            // The pattern accepts digits or nothing at all. A field left empty is legal here and
            // keeps its earlier value when applied. The validator is owned by its line edit.
            line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line));
            line->setInputMethodHints(Qt::ImhDigitsOnly);
        }
        fields_[i] = field;
        fields->addWidget(field);
    }
    column->addWidget(customBox_);

    applyButton_ = new GradientButton(QString(), [this] { apply(); }, {.icon = glyphIcon(Glyph::check)}, body);
    applyButton_->setObjectName(QStringLiteral("trainingApply"));
    column->addWidget(applyButton_);
    column->addStretch(1);
    setBody(body);

    // The callback uses the plan field, chips, number fields and button, so it is registered once
    // they all exist.
    watchL10n(this, [this, title, planLabel](const l10n::AppLocalizations& l) {
        title->setText(l.trainingSettingsTitle());
        planLabel->setText(l.trainingPlanLabel());
        plan_->setAccessibleName(l.trainingPlanLabel());
        // Set before the plan name is looked up, since that name and the later ones from refresh
        // and the picker depend on it.
        language_ = PresetCopyTexts::languageOf(l.localeName());
        plan_->setText(trainingPresetName(presetId_, language_));
        for (std::size_t i = 0; i < chipButtons_.size(); ++i) {
            // The cast holds because the constructor puts nothing but difficulty chips into this
            // list.
            static_cast<TrainingDifficultyChip*>(chipButtons_[i])
                ->setLabel(trainingDifficultyLabel(l, trainingSheetDifficulties[i]));
        }
        const std::array<QString, 6> labels{l.trainingPrepSeconds(), l.trainingWorkSeconds(), l.trainingRestSeconds(),
                                            l.trainingRounds(),      l.trainingSets(),        l.trainingSetBreakSeconds()};
        for (std::size_t i = 0; i < fields_.size(); ++i) fields_[i]->setLabel(labels[i]);
        applyButton_->setLabel(l.apply_setting());
    });
    refresh();
}

void TrainingSettingsSheet::choosePreset(const QString& id)
{
    // The id is taken from the preset that was looked up, so the stored id belongs to a preset and
    // not merely to the argument.
    presetId_ = trainingPresetById(id).id;
    refresh();
}

void TrainingSettingsSheet::stepPlan(int step)
{
    const std::vector<TrainingPreset>& presets = trainingPresets();
    if (presets.empty()) return;
    const auto at = std::find_if(presets.begin(), presets.end(), [this](const TrainingPreset& p) { return p.id == presetId_; });
    // A plan id that is not in the list counts as the first entry.
    const int current = at == presets.end() ? 0 : static_cast<int>(at - presets.begin());
    // Stepping stops at the ends instead of wrapping: with five plans, index 4 and a step of 1
    // clamp back to 4 and nothing is refreshed.
    const int next = std::clamp(current + step, 0, static_cast<int>(presets.size()) - 1);
    if (next != current) choosePreset(presets[static_cast<std::size_t>(next)].id);
}

QCoro::Task<> TrainingSettingsSheet::pickPlan()
{
    // A second tap while the plan list is open is ignored, so only one list is shown at a time.
    if (picking_) co_return;
    picking_ = true;
    std::vector<TrainingPlanOption> plans;
    for (const TrainingPreset& preset : trainingPresets()) plans.push_back({preset.id, trainingPresetName(preset.id, language_)});
    auto shown = showTrainingPlanSheet(std::move(plans), presetId_);
    // The lines after the wait use members of this sheet, which could be closed meanwhile; that is
    // why the wait is tied to its lifetime.
    const std::optional<QString> picked = co_await whileAlive(this, std::move(shown));
    // Cleared whether or not a plan was picked; otherwise a dismissed list would block the next
    // opening.
    picking_ = false;
    if (picked) choosePreset(*picked);
    // The keyboard comes back to the field it left.
    plan_->setFocus(Qt::OtherFocusReason);
}

void TrainingSettingsSheet::chooseDifficulty(TrainingDifficulty difficulty)
{
    difficulty_ = difficulty;
    refresh();
}

bool TrainingSettingsSheet::fieldsShown() const
{
    // Asks for the explicit hidden flag, not isVisible, which would also be false while the sheet
    // itself is not on screen.
    return !customBox_->isHidden();
}

bool TrainingSettingsSheet::chipsShown() const
{
    return !chips_->isHidden();
}

void TrainingSettingsSheet::refresh()
{
    const bool custom = presetId_ == QLatin1String(trainingPresetIds::custom);
    // Chips and number fields exclude each other. Hiding them discards nothing: the difficulty and
    // the typed numbers return when the plan is switched back.
    chips_->setVisible(!custom);
    customBox_->setVisible(custom);
    plan_->setText(trainingPresetName(presetId_, language_));
    for (std::size_t i = 0; i < chipButtons_.size(); ++i) {
        static_cast<TrainingDifficultyChip*>(chipButtons_[i])->setSelected(trainingSheetDifficulties[i] == difficulty_);
    }
    // Swapping the chips for the six fields changes the height the content needs.
    updateGeometry();
}

void TrainingSettingsSheet::apply()
{
    // The texts are read for every plan; trainingAppliedChoice ignores them unless the custom plan
    // is chosen.
    const TrainingCustomTexts texts{fields_[0]->text(), fields_[1]->text(), fields_[2]->text(),
                                    fields_[3]->text(), fields_[4]->text(), fields_[5]->text()};
    TrainingChoice applied = trainingAppliedChoice(current_, presetId_, difficulty_, texts);
    // With a callback the sheet does not pop itself, so closing is left to whoever supplied it.
    // Without one, the choice is popped as the route's result, and if no navigator is found
    // nothing happens.
    if (onApply_) {
        onApply_(std::move(applied));
        return;
    }
    if (router::Navigator* navigator = router::Navigator::maybeOf(this)) navigator->pop(std::move(applied));
}

QCoro::Task<std::optional<TrainingChoice>> showTrainingSettingsSheet(TrainingChoice current)
{
    // The builder holds its own copy of the choice, so it does not depend on this function's
    // parameter. No callback is passed, which makes Apply take the navigator path and deliver its
    // value to the wait below.
    router::ModalBuilder builder = [current]() -> QWidget* { return new TrainingSettingsSheet(current); };
    router::SheetOptions options = BottomSheetFrame::sheetOptions(BottomSheetStyle{});
    // Tall enough for the six fields of the custom plan; the body scrolls beyond that.
    options.scrollControlled = true;
    options.heightFactor = 0.86;
    auto shown = router::showBottomSheet<TrainingChoice>(std::move(builder), options);
    co_return co_await shown;
}

}  // namespace vrex
