#pragma once

// The template editor's state without widgets over the whole embedded backend (the app's rules, the
// real file store), signed in as Alice, English texts, time on the manual clock. The state is fed
// the template's stream as the screen would feed it.
#include "app/l10n/Locale.h"
#include "core/localization/AppStrings.h"
#include "features/generator/data/WallTemplateRepository.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"
#include "platform/auth/Auth.h"
#include "platform/firestore/Write.h"
#include "platform/firestore/embedded/EmbeddedBackend.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "tests/platform/backend/SeededBackendFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace vrex::testing {

class EditorStateTest : public SeededBackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        AppStrings::update(l10n::Locale(u"en"), l10n::Locale(u"en"));
        alice = signInAs(QStringLiteral("100000000000000000041"), QStringLiteral("Alice"));
        repository = std::make_shared<WallTemplateRepository>(backend->firestore(), backend->storage());
        seed(QStringLiteral("walls/w1"), {{"name", "Boulder bar"}, {"creatorId", alice}});
    }

    void TearDown() override
    {
        subscription = {};
        state.reset();
        settle();
    }

    std::optional<firestore::ValueMap> stored(const QString& templateId)
    {
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        const auto document = database().document(QStringLiteral("wallTemplates/") + templateId);
        return document ? std::optional<firestore::ValueMap>(*document->data) : std::nullopt;
    }
    QString storedName(const QString& templateId)
    {
        const auto document = stored(templateId);
        if (!document) return {};
        const QString* name = document->value(QStringLiteral("name")).getIf<QString>();
        return name ? *name : QString();
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i) drainEvents();
    }

    // A state on the path: none for "new", else the template's id. The template's stream feeds it as
    // the screen's watch does; Alice is the user and may edit.
    TemplateEditorState& open(std::optional<QString> templateId = std::nullopt, bool mayEdit = true)
    {
        state = std::make_unique<TemplateEditorState>(
            TemplateEditorState::Options{.repository = repository, .wallId = QStringLiteral("w1"), .templateId = templateId});
        QObject::connect(state.get(), &TemplateEditorState::message, [this](const QString& text) { messages << text; });
        QObject::connect(state.get(), &TemplateEditorState::stateChanged, [this] {
            if (state->saveState() == TemplateSaveState::saving && lastSave != TemplateSaveState::saving) ++saves;
            lastSave = state->saveState();
        });
        state->setUser(TemplateEditorState::EditorUser{alice, QStringLiteral("Alice")});
        state->setWallMapImageUrl(mapImageUrl);
        state->setCanEdit(mayEdit);
        subscription = repository->watch(state->templateId())
                           .listen([this](const std::optional<WallTemplate>& value) {
                               if (state) state->onTemplateStream(providers::AsyncValue<std::optional<WallTemplate>>::data(value));
                           });
        runUntil([this] { return state->wallTemplate().has_value(); });
        return *state;
    }

    // Moves the manual clock on and lets what the timers started finish.
    void advance(std::chrono::milliseconds by)
    {
        clock.advance(by);
        settle();
    }

    QString alice;
    std::shared_ptr<WallTemplateRepository> repository;
    std::optional<QString> mapImageUrl = QString();
    std::unique_ptr<TemplateEditorState> state;
    StreamSubscription subscription;
    QStringList messages;
    int saves = 0;
    TemplateSaveState lastSave = TemplateSaveState::idle;
};

}  // namespace vrex::testing
