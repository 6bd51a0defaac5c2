// Feeds arbitrary bytes as one `lanesplit play --set` value to its parser and then to the field
// editor on the proving ground as built (loaded afresh after each edit that was made, so that an
// edit never depends on an earlier one; a refused edit changes nothing). An edit either fails with
// a short, escaped message, or is made.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ShownMessage.h"
#include "app/FieldEditor.h"
#include "app/PlayOptions.h"
#include "platform/engine/Engine.h"
#include "scenes/BuiltInScenes.h"

using namespace lanesplit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    PlayOptions::Edit edit;
    std::string error;
    if (!PlayOptions::parseEdit(text, edit, error)) {
        if (!shownSafely(error)) __builtin_trap();
        return 0;
    }
    static Engine* engine = [] {
        auto* made = new Engine();
        registerBuiltInScenes(made->scenes());
        return made;
    }();
    static bool changed = true;
    if (changed && !engine->loadSceneNow("proving-ground")) __builtin_trap();
    changed = FieldEditor::set(engine->scene(), edit.target, edit.value, error);
    // A missing field's message lists the component's fields: longer than a parser's, yet bounded.
    if (!changed && !shownSafely(error, 4096)) __builtin_trap();
    return 0;
}
