/*
 * Turns a JSON scene document into settings, assets, objects and components of an engine. parse()
 * and fromDocument() both end in check(), which validates the header and fills info_, and hand out
 * a reader only if that succeeds; build() then does the work on the engine. Errors travel inside
 * as SceneFileError with a path of keys, and located() turns that path into a file, line and
 * column by searching text_, so text_ has to match document_. The small helpers at the top each
 * read one key, with a fallback or an error.
 */
#include "platform/scenefile/SceneFileReader.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <unordered_map>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"
#include "platform/resources/AssetStore.h"
#include "platform/scene/ComponentTypes.h"
#include "platform/scene/Transform.h"
#include "platform/scenefile/Base64.h"
#include "platform/scenefile/FieldReader.h"
#include "platform/scenefile/JsonLocation.h"
#include "platform/scenefile/ObjectPaths.h"
#include "platform/scenefile/SceneFileError.h"
#include "platform/scenefile/SceneFileWriter.h"

namespace lanesplit {

namespace {

using Json = SceneFileReader::Json;
using Where = std::vector<std::string>;

// Takes the path by value and returns a longer copy, so the caller's own path stays as it was for
// the next message.
Where at(Where where, const std::string& step) {
    where.push_back(step);
    return where;
}

// Refuses keys of `entry` outside `known`.
void onlyKeys(const Json& entry, const Where& where, std::initializer_list<const char*> known,
              const std::string& what) {
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        bool found = false;
        for (const char* key : known) found = found || it.key() == key;
        // The path includes the unknown key itself, so the message points at that key's value and
        // not at the start of the entry.
        if (!found) throw SceneFileError(at(where, it.key()), what + ": unknown key \"" + it.key() + "\"");
    }
}

// Null means the key is absent. A key that holds JSON null is present, so the typed readers below
// refuse it instead of using their fallback.
const Json* member(const Json& entry, const char* key) {
    const auto found = entry.find(key);
    return found == entry.end() ? nullptr : &found.value();
}

// A missing required key is reported at the entry, since it has no place of its own; a value of
// the wrong type is reported at the key. An empty text passes, even where the key is required.
std::string text(const Json& entry, const char* key, const Where& where, const std::string& what, bool required,
                 std::string fallback = {}) {
    const Json* value = member(entry, key);
    if (!value) {
        if (required) throw SceneFileError(where, what + ": needs \"" + key + "\"");
        return fallback;
    }
    if (!value->is_string())
        throw SceneFileError(at(where, key),
                             what + ": \"" + key + "\" takes a text, not " + FieldReader::shown(*value));
    return value->get<std::string>();
}

bool flag(const Json& entry, const char* key, const Where& where, const std::string& what, bool fallback) {
    const Json* value = member(entry, key);
    if (!value) return fallback;
    if (!value->is_boolean())
        throw SceneFileError(at(where, key),
                             what + ": \"" + key + "\" takes true or false, not " + FieldReader::shown(*value));
    return value->get<bool>();
}

// The last test is for unsigned values beyond the signed range: 18446744073709551615 reads as -1
// in a signed 64-bit number and would pass for a low of -1, but as unsigned it exceeds high. The
// cast there needs a high that is not negative.
int whole(const Json& entry, const char* key, const Where& where, const std::string& what, int fallback, int low,
          int high) {
    const Json* value = member(entry, key);
    if (!value) return fallback;
    if (!value->is_number_integer() || value->get<std::int64_t>() < low || value->get<std::int64_t>() > high ||
        (value->is_number_unsigned() && value->get<std::uint64_t>() > std::uint64_t(high))) {
        throw SceneFileError(at(where, key), what + ": \"" + key + "\" takes a whole number from " +
                                                 std::to_string(low) + " to " + std::to_string(high) + ", not " +
                                                 FieldReader::shown(*value));
    }
    return static_cast<int>(value->get<std::int64_t>());
}

// Leaves `out` alone when the key is absent, so callers fill it with their defaults first. When it
// throws, some entries may already be overwritten.
void floats(const Json& entry, const char* key, const Where& where, const std::string& what, float* out,
            std::size_t count, const char* shape) {
    const Json* value = member(entry, key);
    if (!value) return;
    if (!FieldReader::toFloats(*value, out, count)) {
        throw SceneFileError(at(where, key),
                             what + ": \"" + key + "\" takes " + shape + ", not " + FieldReader::shown(*value));
    }
}

Vector3 vector(const Json& entry, const char* key, const Where& where, const std::string& what, Vector3 fallback) {
    float v[3] = {fallback.x, fallback.y, fallback.z};
    floats(entry, key, where, what, v, 3, "a vector [x, y, z]");
    return {v[0], v[1], v[2]};
}

// The fallback parameter doubles as the output. FieldReader::toFloat() accepts the texts "inf" and
// "nan", so callers that need a range have to test for it themselves.
float number(const Json& entry, const char* key, const Where& where, const std::string& what, float fallback) {
    const Json* value = member(entry, key);
    if (value && !FieldReader::toFloat(*value, fallback)) {
        throw SceneFileError(at(where, key),
                             what + ": \"" + key + "\" takes a number, not " + FieldReader::shown(*value));
    }
    return fallback;
}

// A missing list reads as an empty one. The static array gives the returned reference something
// lasting to refer to in that case.
const Json& list(const Json& doc, const char* key) {
    static const Json empty = Json::array();
    const Json* value = member(doc, key);
    if (!value) return empty;
    if (!value->is_array())
        throw SceneFileError({key},
                             std::string("\"") + key + "\" takes a list [...], not " + FieldReader::shown(*value));
    return *value;
}

const Json& entryAt(const Json& items, std::size_t index, const Where& where, const std::string& what) {
    const Json& entry = items[index];
    if (!entry.is_object()) throw SceneFileError(where, what + " is not a group {\"key\": value, ...}");
    return entry;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Creates one asset in the store and enters it in `ids` under the name that references use. Keys
// are checked per kind, before creation, so a key that belongs to another kind is refused. Other
// values may be read after creation, and an error there leaves the new asset in the store.
void createAsset(AssetStore& store, const Json& entry, const Where& where,
                 std::unordered_map<std::string, Object*>& ids, std::unordered_map<std::string, int>& nameCounts) {
    const std::string what = "asset " + std::to_string(std::stoi(where.back()));
    const std::string kind = text(entry, "kind", where, what, true);
    const std::string name = text(entry, "name", where, what, true);
    const bool persistent = flag(entry, "persistent", where, what, false);
    Object* created = nullptr;
    const std::string named = what + " " + quoted(name);
    if (kind == "Mesh") {
        onlyKeys(entry, where, {"kind", "name", "persistent", "subMeshCount", "center", "size"}, named);
        const int subMeshes = whole(entry, "subMeshCount", where, named, 1, 1, 1 << 20);
        Mesh& mesh = persistent ? store.createPersistent<Mesh>(name, subMeshes) : store.create<Mesh>(name, subMeshes);
        // Fallbacks come from the new mesh itself, so a key left out keeps whatever the mesh was
        // created with. The material below does the same.
        mesh.center = vector(entry, "center", where, named, mesh.center);
        mesh.size = vector(entry, "size", where, named, mesh.size);
        created = &mesh;
    } else if (kind == "Material") {
        onlyKeys(entry, where, {"kind", "name", "persistent", "color", "shader"}, named);
        Material& material = persistent ? store.createPersistent<Material>(name) : store.create<Material>(name);
        float c[4] = {material.color.r, material.color.g, material.color.b, material.color.a};
        floats(entry, "color", where, named, c, 4, "a colour [r, g, b, a]");
        material.color = {c[0], c[1], c[2], c[3]};
        material.shader = text(entry, "shader", where, named, false, material.shader);
        created = &material;
    } else if (kind == "AudioClip") {
        onlyKeys(entry, where, {"kind", "name", "persistent", "channels", "frequency", "samples", "length"}, named);
        const int channels = whole(entry, "channels", where, named, 1, 1, 8);
        const int frequency = whole(entry, "frequency", where, named, 44100, 1, 1 << 20);
        // The presence of "samples" decides the form of the clip: with it the clip is made from
        // sample data, without it from a length alone.
        if (const Json* samples = member(entry, "samples")) {
            const auto bytes =
                samples->is_string() ? Base64::decode(samples->get_ref<const std::string&>()) : std::nullopt;
            // The size must be whole frames, one float per channel. With 2 channels a frame is 8
            // bytes: 16 bytes make two frames, 12 bytes are refused. The same error covers a value
            // that is no text or no base64.
            if (!bytes || bytes->size() % (sizeof(float) * std::size_t(channels)) != 0) {
                throw SceneFileError(at(where, "samples"),
                                     named +
                                         ": \"samples\" takes base64 of little-endian 32-bit floats, whole frames of " +
                                         std::to_string(channels) + " channels");
            }
            std::vector<float> values(bytes->size() / sizeof(float));
            // Copies the bit patterns, because the decoded string is not guaranteed to be aligned
            // for reading floats in place.
            std::memcpy(values.data(), bytes->data(), bytes->size());
            created = persistent ? &store.createPersistent<AudioClip>(name, std::move(values), channels, frequency)
                                 : &store.create<AudioClip>(name, std::move(values), channels, frequency);
        } else {
            const float length = number(entry, "length", where, named, 0.0f);
            // Written as a negated comparison so that NaN, which fails every comparison, is
            // refused too.
            if (!(length >= 0.0f))
                throw SceneFileError(at(where, "length"), named + ": \"length\" takes seconds, 0 or more");
            created =
                persistent ? &store.createPersistent<AudioClip>(name, length) : &store.create<AudioClip>(name, length);
        }
    } else {
        throw SceneFileError(at(where, "kind"),
                             what + ": unknown kind " + quoted(kind) + " (Mesh, Material or AudioClip)");
    }
    // Names are counted across all kinds: a mesh "kerb" followed by a material "kerb" gives the
    // ids "kerb" and "kerb#1". The order of the asset list therefore decides what a reference
    // means.
    const int earlier = nameCounts[name]++;
    ids[earlier > 0 ? name + "#" + std::to_string(earlier) : name] = created;
}

}  // namespace

// Returns null and sets `error` when the text is damaged or its header is refused. The text is
// kept next to the document because later errors are placed by searching it.
std::unique_ptr<SceneFileReader> SceneFileReader::parse(std::string text, std::string fileName, std::string& error) {
    std::unique_ptr<SceneFileReader> reader(new SceneFileReader());
    reader->text_ = std::move(text);
    reader->fileName_ = std::move(fileName);
    try {
        *reader->document_ = Json::parse(reader->text_);
    } catch (const nlohmann::json::parse_error& parseError) {
        // The library counts bytes from 1 and gives 0 when it has no position; atOffset() wants a
        // count from 0.
        const std::size_t byte = parseError.byte > 0 ? parseError.byte - 1 : 0;
        const JsonLocation location = JsonLocation::atOffset(reader->text_, byte);
        std::string what = parseError.what();
        // Cuts off the library's own prefix, which ends in a line and column, as the message
        // already starts with a position.
        const std::size_t colon = what.find(": ");
        if (colon != std::string::npos) what = what.substr(colon + 2);
        error = reader->fileName_ + ":" + std::to_string(location.line) + ":" + std::to_string(location.column) +
                ": not a scene file: the JSON is damaged: " + what;
        return nullptr;
    } catch (const nlohmann::json::exception& numberError) {
        // A number too large for a double ("number overflow parsing '1E400'"): placed by its text.
        std::string what = numberError.what();
        const std::size_t colon = what.find("] ");
        if (colon != std::string::npos) what = what.substr(colon + 2);
        std::size_t at = 0;
        const std::size_t open = what.find('\'');
        const std::size_t close = open == std::string::npos ? open : what.find('\'', open + 1);
        if (close != std::string::npos) {
            // This exception carries no position, so the quoted number is searched for in the
            // text. The first match is used, and the start of the text if there is none.
            at = reader->text_.find(what.substr(open + 1, close - open - 1));
            if (at == std::string::npos) at = 0;
        }
        const JsonLocation location = JsonLocation::atOffset(reader->text_, at);
        error = reader->fileName_ + ":" + std::to_string(location.line) + ":" + std::to_string(location.column) +
                ": not a scene file: the JSON is damaged: " + what;
        return nullptr;
    }
    if (auto failure = reader->check()) {
        error = *failure;
        return nullptr;
    }
    return reader;
}

// Takes a document that never was a text. It is written out once so that located() has lines and
// columns to point at; if the writing itself fails there is no text yet, and the message carries
// only the file name.
std::unique_ptr<SceneFileReader> SceneFileReader::fromDocument(Json document, std::string fileName,
                                                               std::string& error) {
    std::unique_ptr<SceneFileReader> reader(new SceneFileReader());
    *reader->document_ = std::move(document);
    reader->fileName_ = std::move(fileName);
    try {
        reader->text_ = SceneFileWriter::text(*reader->document_);
    } catch (const SceneFileError& failure) {
        error = reader->fileName_ + ": " + failure.what();
        return nullptr;
    }
    if (auto failure = reader->check()) {
        error = *failure;
        return nullptr;
    }
    return reader;
}

// A path that leads nowhere still gets a position, that of the deepest part that exists: a missing
// "format" is reported at the document's opening brace.
std::string SceneFileReader::located(const std::vector<std::string>& where, const std::string& what) const {
    const JsonLocation location = JsonLocation::of(text_, where);
    return fileName_ + ":" + std::to_string(location.line) + ":" + std::to_string(location.column) + ": " + what;
}

// The order matters. The format comes first, so that other JSON is not judged as a scene; the
// version comes before the keys, so that a newer file is reported as newer and not for a key this
// program does not know.
std::optional<std::string> SceneFileReader::check() {
    try {
        const Json& doc = *document_;
        if (!doc.is_object())
            throw SceneFileError({}, "not a scene file: the document is not a group {\"key\": value, ...}");
        if (text(doc, "format", {}, "the file", false) != "lanesplit scene") {
            throw SceneFileError({"format"}, "not a scene file: \"format\" must be \"lanesplit scene\"");
        }
        const Json* version = member(doc, "version");
        if (!version || !version->is_number_integer() || version->get<std::int64_t>() < 1) {
            throw SceneFileError({"version"}, "\"version\" takes the scene format version, a whole number from 1");
        }
        if (version->get<std::int64_t>() > SceneFileWriter::kVersion) {
            throw SceneFileError({"version"}, "the file is scene format version " + FieldReader::shown(*version) +
                                                  ", newer than version " + std::to_string(SceneFileWriter::kVersion) +
                                                  ", the newest this program reads");
        }
        onlyKeys(doc, {},
                 {"format", "version", "name", "buildIndex", "ride", "settings", "assets", "objects", "components"},
                 "the file");
        info_.name = text(doc, "name", {}, "the file", true);
        // -1 is both the fallback and the lowest accepted value, so a file may leave the index out
        // or write -1 with the same result.
        info_.buildIndex = whole(doc, "buildIndex", {}, "the file", -1, -1, 1 << 20);
        info_.ride = text(doc, "ride", {}, "the file", false);
    } catch (const SceneFileError& failure) {
        return located(failure.where(), failure.what());
    }
    return std::nullopt;
}

// Turns a SceneFileError into a message with its position, and returns nothing on success.
// Exceptions of other types pass through.
std::optional<std::string> SceneFileReader::build(Engine& engine) const {
    try {
        buildOrThrow(engine);
    } catch (const SceneFileError& failure) {
        return located(failure.where(), failure.what());
    }
    return std::nullopt;
}

// Works in the order that references need: settings, assets, objects, components without their
// fields, and last the fields. An error stops it at once, and this function itself undoes none of
// the settings, assets or objects made before that point.
void SceneFileReader::buildOrThrow(Engine& engine) const {
    const Json& doc = *document_;
    if (const Json* settings = member(doc, "settings")) {
        const Where where{"settings"};
        if (!settings->is_object()) throw SceneFileError(where, "\"settings\" takes a group {\"key\": value, ...}");
        onlyKeys(*settings, where, {"gravity", "fixedDeltaTime", "shadowDistance"}, "the settings");
        Physics& physics = engine.service<Physics>();
        // A setting that is left out falls back to the engine's current value, not to a fixed
        // default, so the result can depend on what was set before.
        physics.setGravity(vector(*settings, "gravity", where, "the settings", physics.gravity()));
        const float step = number(*settings, "fixedDeltaTime", where, "the settings", engine.time().fixedDeltaTime());
        // The negated form also refuses NaN. The setter is called only after the test, so a bad
        // step leaves the engine's old one in place.
        if (!(step >= 0.0001f && step <= 1.0f)) {
            throw SceneFileError(at(where, "fixedDeltaTime"),
                                 "the settings: \"fixedDeltaTime\" takes seconds from 0.0001 to 1");
        }
        engine.time().setFixedDeltaTime(step);
        RenderSettings& render = engine.service<RenderSettings>();
        const float shadows = number(*settings, "shadowDistance", where, "the settings", render.shadowDistance());
        if (!(shadows >= 0.0f))
            throw SceneFileError(at(where, "shadowDistance"),
                                 "the settings: \"shadowDistance\" takes metres, 0 or more");
        render.setShadowDistance(shadows);
    }

    std::unordered_map<std::string, Object*> assetIds;
    std::unordered_map<std::string, int> assetNameCounts;
    AssetStore& store = engine.service<AssetStore>();
    const Json& assets = list(doc, "assets");
    for (std::size_t i = 0; i < assets.size(); ++i) {
        const Where where{"assets", std::to_string(i)};
        createAsset(store, entryAt(assets, i, where, "asset " + std::to_string(i)), where, assetIds, assetNameCounts);
    }

    Scene& scene = engine.scene();
    scene.holdCreatedHandlers();
    // Pairs the hold above with exactly one release. If anything below throws, the destructor
    // releases with false; on success `done` is set first and the release at the end of the
    // function is the only one.
    struct Release {
        Scene& scene;
        bool done = false;
        ~Release() {
            if (!done) scene.releaseCreatedHandlers(false);
        }
    } release{scene};

    ObjectPaths paths;
    // ObjectPaths gives back const pointers; this map leads from them to the objects in a form
    // that can be changed. Both are filled together for every object, so at() on a found path does
    // not fail.
    std::unordered_map<const GameObject*, GameObject*> owned;
    const Json& objects = list(doc, "objects");
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const Where where{"objects", std::to_string(i)};
        const std::string what = "object " + std::to_string(i);
        const Json& entry = entryAt(objects, i, where, what);
        onlyKeys(entry, where,
                 {"name", "parent", "tag", "layer", "active", "persistent", "position", "rotation", "scale"}, what);
        const std::string name = text(entry, "name", where, what, true);
        const std::string named = "object " + quoted(name);
        Transform* parent = nullptr;
        if (member(entry, "parent")) {
            const std::string parentPath = text(entry, "parent", where, named, true);
            // Searches only the objects added so far. An object that names itself or a later one
            // as parent is refused, which also rules out cycles.
            const GameObject* found = paths.find(parentPath);
            if (!found) {
                throw SceneFileError(at(where, "parent"), named + ": the parent " + quoted(parentPath) +
                                                              " is no object before it in the file");
            }
            parent = &owned.at(found)->transform();
        }
        GameObject& object = scene.createObject(name, parent);
        object.setTag(text(entry, "tag", where, named, false, object.tag()));
        object.setLayer(whole(entry, "layer", where, named, 0, 0, 31));
        const Vector3 position = vector(entry, "position", where, named, Vector3::zero());
        // The identity rotation, used when the key is left out.
        float r[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        floats(entry, "rotation", where, named, r, 4, "a rotation [x, y, z, w]");
        const float lengthSquared = r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3];
        // The squared length may be off by less than 0.001. [0, 0.7071, 0, 0.7071] gives about
        // 0.99998 and passes, [0, 0, 0, 0.9] gives 0.81 and is refused. The negated form refuses
        // NaN and infinities as well.
        if (!(std::fabs(lengthSquared - 1.0f) < 1e-3f)) {
            throw SceneFileError(at(where, "rotation"), named + ": \"rotation\" takes a unit quaternion [x, y, z, w]");
        }
        const Vector3 scale = vector(entry, "scale", where, named, Vector3::one());
        object.transform().setLocalPose(position, {r[0], r[1], r[2], r[3]}, scale);
        object.setActive(flag(entry, "active", where, named, true));
        if (flag(entry, "persistent", where, named, false)) scene.dontDestroyOnLoad(object);
        owned[&object] = &object;
        // Has to come after the object is created under its parent, since the path is built from
        // both, and before the next entry, which may name this object as its parent.
        paths.add(object);
    }

    // Turns a reference into its target for FieldReader. It captures the maps above by reference
    // and is used only within this function. The errors here start with "refers to" or "takes",
    // because FieldReader puts the component and field before them.
    const auto resolve = [&](const Json& value, const Where& where) -> Object* {
        if (value.is_null()) return nullptr;
        if (!value.is_object()) {
            throw SceneFileError(where,
                                 "takes a reference {\"object\": PATH} or {\"object\": PATH, \"component\": TYPE} or "
                                 "{\"asset\": NAME} or null, not " +
                                     FieldReader::shown(value));
        }
        if (const Json* id = member(value, "asset")) {
            onlyKeys(value, where, {"asset"}, "the reference");
            // An id that is not a text is treated like an unknown name and gets the same message.
            const auto found = id->is_string() ? assetIds.find(id->get<std::string>()) : assetIds.end();
            if (found == assetIds.end())
                throw SceneFileError(where, "refers to " + FieldReader::shown(*id) + ", no asset of the file");
            return found->second;
        }
        onlyKeys(value, where, {"object", "component", "index"}, "the reference");
        const std::string path = text(value, "object", where, "the reference", true);
        const GameObject* found = paths.find(path);
        if (!found) throw SceneFileError(at(where, "object"), "refers to " + quoted(path) + ", no object of the file");
        GameObject* object = owned.at(found);
        // Without a component type the reference means the object itself.
        if (!member(value, "component")) return object;
        const std::string type = text(value, "component", where, "the reference", true);
        const int index = whole(value, "index", where, "the reference", 0, 0, 1 << 20);
        if (type == "Transform") return &object->transform();
        int seen = 0;
        for (const auto& component : object->components()) {
            if (component.get() == &object->transform() || component->typeName() != type) continue;
            // The index counts only components of the same type: in Light, Collider, Light, index
            // 1 of Light is the third component. The Transform is left out of the count, having
            // been answered above.
            if (seen++ == index) return component.get();
        }
        throw SceneFileError(at(where, "component"), "refers to " + type +
                                                         (index > 0 ? " #" + std::to_string(index) : "") + " on " +
                                                         quoted(path) + ", which has no such component");
    };

    const Json& components = list(doc, "components");
    // One pointer per entry, at the entry's own index, so that the second loop can match fields to
    // the component made from them.
    std::vector<Component*> created(components.size(), nullptr);
    for (std::size_t i = 0; i < components.size(); ++i) {
        const Where where{"components", std::to_string(i)};
        const std::string what = "component " + std::to_string(i);
        const Json& entry = entryAt(components, i, where, what);
        onlyKeys(entry, where, {"object", "type", "enabled", "fields"}, what);
        const std::string path = text(entry, "object", where, what, true);
        const GameObject* found = paths.find(path);
        if (!found) throw SceneFileError(at(where, "object"), what + ": " + quoted(path) + " is no object of the file");
        const std::string type = text(entry, "type", where, what, true);
        // Every object already has its Transform, so an entry of that type is refused with the
        // same error as a type that ComponentTypes::create() returns nothing for.
        std::unique_ptr<Component> component = type == "Transform" ? nullptr : ComponentTypes::create(type);
        if (!component) {
            throw SceneFileError(at(where, "type"), "object " + quoted(path) + ": unknown component " + quoted(type));
        }
        // Set before the component is attached, so it joins its object already in the state the
        // file gives.
        component->setEnabled(flag(entry, "enabled", where, "object " + quoted(path) + ", component " + type, true));
        created[i] = &owned.at(found)->addComponent(std::move(component));
    }
    // Fields are read in a second pass, once every component exists, so a reference may lead to a
    // component that comes later in the file. The first pass has also checked "object" and "type",
    // which are therefore read here without a test.
    for (std::size_t i = 0; i < components.size(); ++i) {
        const Json& entry = components[i];
        const Json* fields = member(entry, "fields");
        if (!fields) continue;
        FieldReader reader(
            *fields, {"components", std::to_string(i), "fields"},
            "object " + quoted(entry["object"].get<std::string>()) + ", component " + entry["type"].get<std::string>(),
            resolve);
        created[i]->visitFields(reader);
        // Only now is it known which keys the component asked for, so misspelt ones are caught
        // here.
        reader.finish();
    }
    // Set before the call, so that the destructor does not release a second time, even if this
    // release throws.
    release.done = true;
    scene.releaseCreatedHandlers();
}

}  // namespace lanesplit
