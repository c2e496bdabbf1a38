#pragma once

// The session's wall templates for the generator screens and the template editor.
#include "features/generator/data/WallTemplateRepository.h"
#include "features/generator/domain/WallTemplate.h"
#include "platform/providers/Providers.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace vrex {

// The session's repository, on the process's database and file store.
extern const providers::Provider<std::shared_ptr<WallTemplateRepository>> wallTemplateRepositoryProvider;

// watchForWall of the wall id; listens while something watches it.
extern const providers::StreamProviderFamily<QList<WallTemplate>, QString> wallTemplatesProvider;

// watch of the template id (a template, or none while no document exists); listens while watched.
extern const providers::StreamProviderFamily<std::optional<WallTemplate>, QString> wallTemplateProvider;

// Whether the signed-in user may edit the template: false signed out; with no template, true once
// the document is known not to exist (a template being made) and false while it loads or after an
// error without data; the author may, anyone else only as an administrator.
extern const providers::ProviderFamily<bool, QString> canEditTemplateProvider;

// The rule of canEditTemplateProvider on its inputs.
bool mayEditTemplate(const std::optional<QString>& uid, const providers::AsyncValue<std::optional<WallTemplate>>& stored,
                     bool isAdmin);

}  // namespace vrex
