/*
 * Keeps one program-wide table of named functions, which define fills and awake reads, calling the
 * function found with the component itself as argument.
 */
#include "platform/scene/SceneLink.h"

#include <map>
#include <mutex>

#include "platform/log/Log.h"

namespace lanesplit {

namespace {

struct Links {
    std::mutex mutex;
    std::map<std::string, SceneLink::Function> byName;
};

Links& links() {
    static Links all;
    return all;
}

}  // namespace

void SceneLink::define(const std::string& name, Function function) {
    Links& all = links();
    std::lock_guard lock(all.mutex);
    all.byName[name] = function;
}

void SceneLink::awake() {
    Function function = nullptr;
    {
        // The lock ends before the function runs: std::mutex is not recursive, so a link that
        // itself called define under it would deadlock.
        Links& all = links();
        std::lock_guard lock(all.mutex);
        const auto found = all.byName.find(link);
        if (found != all.byName.end()) function = found->second;
    }
    if (!function) {
        log().warning("SceneLink on \"" + gameObject().name() + "\": no link named \"" + link +
                      "\"; nothing is joined");
        return;
    }
    function(*this);
}

}  // namespace lanesplit
