// The keyed unarchiver: checks the archive's envelope, follows UIDs with bounds
// checks, and reads typed values out of the libplist tree.
#include "platform/foundation/KeyedUnarchiver.h"

#include <plist/plist.h>

namespace platform {

namespace {

// Returns a node still owned by the tree, or nullptr if the key is missing or `dict` is null or no
// dictionary. Lookups can therefore be chained, as open() does for "$top" and "root".
plist_t item(void* dict, const char* key) {
    return PLIST_IS_DICT(static_cast<plist_t>(dict)) ? plist_dict_get_item(static_cast<plist_t>(dict), key) : nullptr;
}

bool isText(plist_t node, std::string_view text) {
    if (!PLIST_IS_STRING(node)) return false;
    uint64_t n = 0;
    const char* p = plist_get_string_ptr(node, &n);
    return p && std::string_view(p, n) == text;
}

}  // namespace

// Has to succeed before anything is decoded. tree_ owns every node, and objects_, root_ and
// frames_ only point into it, so it must stay in place as long as they are used.
bool KeyedUnarchiver::open(std::string_view bytes) {
    tree_ = PropertyList::parseNode(bytes);
    plist_t top = static_cast<plist_t>(tree_.get());
    if (!PLIST_IS_DICT(top)) return false;
    if (!isText(item(top, "$archiver"), "NSKeyedArchiver")) return false;
    plist_t version = item(top, "$version");
    uint64_t v = 0;
    if (!PLIST_IS_UINT(version)) return false;
    plist_get_uint_val(version, &v);
    if (v != 100000) return false;
    plist_t objects = item(top, "$objects");
    if (!PLIST_IS_ARRAY(objects)) return false;
    const uint32_t n = plist_array_get_size(objects);
    // The "$null" check below reads objects_[0], which needs at least one entry.
    if (n == 0) return false;
    objects_.reserve(n);
    for (uint32_t k = 0; k < n; ++k) objects_.push_back(plist_array_get_item(objects, k));
    // Once entry 0 is known to be "$null", resolve() can recognise null by index alone. A text
    // that happens to read "$null" under another UID remains an ordinary text.
    if (!isText(static_cast<plist_t>(objects_[0]), "$null")) return false;
    plist_t root = item(item(top, "$top"), "root");
    // Only the node type is checked here; the range of the root's UID is checked when decodeNode
    // resolves it.
    if (!PLIST_IS_UID(root)) return false;
    root_ = root;
    return true;
}

// Answers nullptr outside a record and after a failure, which decode() turns into T{}. Layout keys
// such as "$class" are hidden from decoders.
void* KeyedUnarchiver::fieldNode(std::string_view key) const {
    if (failed_ || frames_.empty() || key.empty() || key.front() == '$') return nullptr;
    return item(frames_.back(), std::string(key).c_str());
}

bool KeyedUnarchiver::containsValueForKey(std::string_view key) const { return fieldNode(key) != nullptr; }

// Nothing means a broken reference; null is a valid result with isNull set. With five entries,
// UIDs 1 to 4 resolve, 0 is null and 5 is refused. An inline value passes through with uid 0, so
// the typed readers serve record fields and list items alike.
std::optional<KeyedUnarchiver::Resolved> KeyedUnarchiver::resolve(void* node) const {
    plist_t n = static_cast<plist_t>(node);
    if (!n) return std::nullopt;
    if (!PLIST_IS_UID(n)) return Resolved{n, 0, false};
    uint64_t uid = 0;
    plist_get_uid_val(n, &uid);
    if (uid >= objects_.size()) return std::nullopt;
    if (uid == 0) return Resolved{objects_[0], 0, true};
    plist_t target = static_cast<plist_t>(objects_[uid]);
    if (PLIST_IS_UID(target)) return std::nullopt;  // a reference to a reference
    return Resolved{target, uid, false};
}

// No conversion between types: an integer 1 is not accepted as true. The other typed readers are
// equally strict.
std::optional<bool> KeyedUnarchiver::booleanAt(void* node) const {
    auto r = resolve(node);
    if (!r || r->isNull || !PLIST_IS_BOOLEAN(static_cast<plist_t>(r->node))) return std::nullopt;
    uint8_t b = 0;
    plist_get_bool_val(static_cast<plist_t>(r->node), &b);
    return b != 0;
}

// The width is checked by the caller: decodeNode refuses 300 for a uint8_t field, and -1 for any
// unsigned one.
std::optional<int64_t> KeyedUnarchiver::integerAt(void* node) const {
    auto r = resolve(node);
    if (!r || r->isNull || !PLIST_IS_UINT(static_cast<plist_t>(r->node))) return std::nullopt;
    uint64_t u = 0;
    plist_get_uint_val(static_cast<plist_t>(r->node), &u);
    return static_cast<int64_t>(u);  // libplist keeps signed integers as their bits
}

std::optional<double> KeyedUnarchiver::realAt(void* node) const {
    auto r = resolve(node);
    if (!r || r->isNull || !PLIST_IS_REAL(static_cast<plist_t>(r->node))) return std::nullopt;
    double d = 0;
    plist_get_real_val(static_cast<plist_t>(r->node), &d);
    return d;
}

std::optional<std::string> KeyedUnarchiver::textAt(void* node) const {
    auto r = resolve(node);
    if (!r || r->isNull || !PLIST_IS_STRING(static_cast<plist_t>(r->node))) return std::nullopt;
    uint64_t n = 0;
    const char* p = plist_get_string_ptr(static_cast<plist_t>(r->node), &n);
    if (!p) return std::nullopt;
    // Copies with the stored length, so the text outlives the tree.
    return std::string(p, n);
}

// Takes two steps, from the record's "$class" UID to the class entry and from there to its
// "$classname". The superclass list in "$classes" is not consulted.
std::optional<std::string> KeyedUnarchiver::classNameOf(void* record) const {
    plist_t classRef = item(record, "$class");
    if (!PLIST_IS_UID(classRef)) return std::nullopt;
    auto cls = resolve(classRef);
    if (!cls || cls->isNull) return std::nullopt;
    return textAt(item(cls->node, "$classname"));
}

std::optional<std::vector<void*>> KeyedUnarchiver::arrayItems(void* node) const {
    auto r = resolve(node);
    // A uid of 0 here means an inline node; containers are accepted only as entries of "$objects".
    if (!r || r->isNull || r->uid == 0) return std::nullopt;
    auto name = classNameOf(r->node);
    if (!name || (*name != "NSArray" && *name != "NSMutableArray")) return std::nullopt;
    plist_t members = item(r->node, "NS.objects");
    if (!PLIST_IS_ARRAY(members)) return std::nullopt;
    std::vector<void*> out;
    const uint32_t n = plist_array_get_size(members);
    out.reserve(n);
    // The members are handed out unresolved; decodeNode follows each UID and checks its type.
    for (uint32_t k = 0; k < n; ++k) out.push_back(plist_array_get_item(members, k));
    return out;
}

std::optional<std::vector<std::pair<std::string, void*>>> KeyedUnarchiver::dictionaryItems(void* node) const {
    auto r = resolve(node);
    if (!r || r->isNull || r->uid == 0) return std::nullopt;
    auto name = classNameOf(r->node);
    if (!name || (*name != "NSDictionary" && *name != "NSMutableDictionary")) return std::nullopt;
    plist_t keys = item(r->node, "NS.keys");
    plist_t values = item(r->node, "NS.objects");
    if (!PLIST_IS_ARRAY(keys) || !PLIST_IS_ARRAY(values)) return std::nullopt;
    const uint32_t n = plist_array_get_size(keys);
    // Keys and values are paired by position, so three keys with two values are refused. Duplicate
    // keys pass through here, and the last one wins in decodeNode's insert_or_assign.
    if (plist_array_get_size(values) != n) return std::nullopt;
    std::vector<std::pair<std::string, void*>> out;
    out.reserve(n);
    for (uint32_t k = 0; k < n; ++k) {
        auto key = textAt(plist_array_get_item(keys, k));
        if (!key) return std::nullopt;
        out.emplace_back(std::move(*key), plist_array_get_item(values, k));
    }
    return out;
}

// Here nullptr means failure, as decodeNode handles a null reference before calling. Whether the
// record fits the type asked for is left to its dynamic_pointer_cast.
std::shared_ptr<Archivable> KeyedUnarchiver::objectAt(const Resolved& r) {
    if (r.isNull || r.uid == 0 || !PLIST_IS_DICT(static_cast<plist_t>(r.node))) return nullptr;
    // The cache is keyed by UID, so two fields that refer to UID 4 receive the same object and its
    // decoder runs once.
    if (auto it = decoded_.find(r.uid); it != decoded_.end()) return it->second;
    if (inProgress_.count(r.uid)) return nullptr;  // a record that contains itself
    auto name = classNameOf(r.node);
    if (!name) return nullptr;
    auto decoder = registry_.decoderFor(*name);
    if (!decoder || !enter()) return nullptr;
    inProgress_.insert(r.uid);
    // The decoder's decode() calls read from the innermost frame; popping it afterwards lets the
    // enclosing record go on with its own fields.
    frames_.push_back(r.node);
    std::shared_ptr<Archivable> object = decoder(*this);
    frames_.pop_back();
    inProgress_.erase(r.uid);
    leave();
    // A failure deeper down may still leave the decoder with an object, so failed_ is checked
    // before the object is cached or returned.
    if (!object || failed_) return nullptr;
    decoded_.emplace(r.uid, object);
    return object;
}

// Does not set failed_ itself: the false answer travels up through decodeNode to decode() or to
// the root call, which rejects the archive. Call leave() only after a true answer.
bool KeyedUnarchiver::enter() {
    if (depth_ >= archive_detail::kMaxDepth) return false;
    ++depth_;
    return true;
}

}  // namespace platform
