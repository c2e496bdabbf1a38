#pragma once

// The state of a wall's template library apart from any widget: which page the body shows, the
// cards in the templates' order with who may edit them and what a tap on each does, and where
// every action leads.
#include "app/l10n/Locale.h"
#include "features/generator/domain/WallTemplate.h"
#include "platform/providers/AsyncValue.h"

#include <QList>
#include <QString>

#include <optional>

namespace vrex {

enum class GeneratorLibraryState { loading, error, empty, list };

// What a tap on a card (outside its buttons) does.
enum class TemplateCardTap { open, edit, none };

struct TemplateCardModel {
    WallTemplate wallTemplate;
    bool mayEdit = false;
    TemplateCardTap tap = TemplateCardTap::none;
};

// The signed-in user wrote the template, or is an administrator (signed in or not). A blank user
// id matches nobody, not even a template without an author.
bool mayEditLibraryTemplate(const std::optional<QString>& uid, const WallTemplate& wallTemplate, bool isAdmin);

// A finished template opens the generator; an unfinished one opens the editor for those who may
// edit it, and does nothing for anybody else.
TemplateCardTap templateCardTap(const WallTemplate& wallTemplate, bool mayEdit);

// The card's second line: the author (when named) and the date, joined by " · "; the date is the
// creation's, else the last change's, local and short in the locale; with neither only the author.
QString templateCardByline(const WallTemplate& wallTemplate, const l10n::Locale& locale);

// The library's ways out; ids are encoded as path segments.
namespace generatorLibraryPaths {
QString library(const QString& wallId);
QString create(const QString& wallId);
QString open(const QString& wallId, const QString& templateId);
QString edit(const QString& wallId, const QString& templateId);
// Where back leads when nothing is below the library.
QString back(const QString& wallId);
}  // namespace generatorLibraryPaths

class GeneratorLibraryModel {
public:
    explicit GeneratorLibraryModel(QString wallId) : wallId_(std::move(wallId)) {}

    const QString& wallId() const { return wallId_; }

    // The templates as the stream gives them. A value, also one kept through a later error or
    // reload, is shown; an error with no value ever seen is the error page.
    void setTemplates(const providers::AsyncValue<QList<WallTemplate>>& templates);
    void setUser(std::optional<QString> uid) { uid_ = std::move(uid); }
    void setAdmin(bool admin) { admin_ = admin; }

    GeneratorLibraryState state() const;
    // One card per template in the stream's order; empty unless the state is list.
    QList<TemplateCardModel> cards() const;
    // The floating "new template" button: only over a list that is not empty.
    bool showsCreateButton() const { return state() == GeneratorLibraryState::list; }

private:
    QString wallId_;
    std::optional<QList<WallTemplate>> templates_;
    bool failed_ = false;
    std::optional<QString> uid_;
    bool admin_ = false;
};

}  // namespace vrex
