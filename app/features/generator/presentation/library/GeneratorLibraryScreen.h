#pragma once

// The page of /walls/:wallId/generator: the wall's templates, each a card that opens the
// generator (a finished template) or the editor (an unfinished one, for those who may edit it);
// the introduction with its "Create a template" button when the wall has none; a loader until the
// first list, and a message when the list cannot be loaded. A floating "New template" button over
// a list that is not empty. It follows the templates, the signed-in user and the administrator
// flag, and keeps no state of its own beyond them.
#include "features/generator/presentation/library/GeneratorLibraryModel.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <vector>

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class ActionButton;
class AsyncPageStack;
class ListPage;
class GeneratorLibraryIntro;
class HitArea;
class StyledText;
class TemplateCard;

namespace generatorLibraryMetrics {
inline constexpr int backIconSize = 20;
inline constexpr int loaderSize = 56;
inline constexpr double listMaxWidth = 760;
inline constexpr int listTop = 12;
inline constexpr int listBottom = 100;
inline constexpr int introGap = 12;
inline constexpr int messagePadding = 32;
inline constexpr int fabMargin = 16;
inline constexpr int fabHeight = 56;
inline constexpr int fabIconSize = 20;
}  // namespace generatorLibraryMetrics

class GeneratorLibraryScreen : public QWidget {
    Q_OBJECT
public:
    explicit GeneratorLibraryScreen(QString wallId, QWidget* parent = nullptr);
    ~GeneratorLibraryScreen() override;

    const GeneratorLibraryModel& model() const { return model_; }
    GeneratorLibraryState state() const { return model_.state(); }

    // The actions, as the buttons and cards run them.
    void create();
    void open(const QString& templateId);
    void edit(const QString& templateId);
    void back();

    // The cards shown, in list order.
    std::vector<TemplateCard*> cards() const;
    StyledText* titleText() const;
    HitArea* backButton() const;
    AsyncPageStack* pages() const;
    StyledText* messageText() const { return message_; }
    StyledText* listIntroText() const { return listIntro_; }
    GeneratorLibraryIntro* intro() const { return intro_; }
    ActionButton* createButton() const { return fab_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void showCards();
    void placeCreateButton();
    QCoro::Task<> editAfterConfirm(QString templateId);

    GeneratorLibraryModel model_;
    ListPage* page_ = nullptr;
    StyledText* message_ = nullptr;
    StyledText* listIntro_ = nullptr;
    GeneratorLibraryIntro* intro_ = nullptr;
    ActionButton* fab_ = nullptr;
};

QWidget* makeGeneratorLibraryScreen(const router::RouteState& state);

}  // namespace vrex
