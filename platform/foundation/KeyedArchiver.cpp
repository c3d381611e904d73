// The keyed archiver: collects the entries of "$objects" while records encode
// themselves, then builds the libplist tree and serialises it as a binary plist.
#include "platform/foundation/KeyedArchiver.h"

#include <typeinfo>

#include <plist/plist.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Text.h"

namespace platform {

// UIDs are positions in entries_, so this entry has to go in before any other. A null record, a
// null root and an absent optional inside a list all refer to it as 0.
KeyedArchiver::KeyedArchiver(const ArchiveRegistry& registry) : registry_(registry) {
    entries_.push_back(Entry{});  // UID 0: "$null"
}

// Numbers in a list, a dictionary or at the root get an entry each, without sharing: for the list
// {7, 7}, UID 1 is the list, 2 its class, 3 and 4 the two sevens. A number in a record field goes
// inline through putField instead.
uint64_t KeyedArchiver::addScalar(Slot value) {
    Entry e;
    e.kind = Entry::Kind::Scalar;
    e.scalar = value;
    entries_.push_back(std::move(e));
    return entries_.size() - 1;
}

// Equal texts share one entry, whether they serve as values or as dictionary keys. The 0 returned
// on failure never reaches an archive, because finish() checks failed_ first.
uint64_t KeyedArchiver::addText(std::string_view text) {
    // libplist texts end at a NUL, and its binary writer drops what is not
    // UTF-8: either text would come back changed.
    if (text.find('\0') != std::string_view::npos || !Text::isValidUTF8(text)) {
        failed_ = true;
        return 0;
    }
    if (auto it = texts_.find(text); it != texts_.end()) return it->second;
    Entry e;
    e.kind = Entry::Kind::Text;
    e.text = std::string(text);
    entries_.push_back(std::move(e));
    const uint64_t uid = entries_.size() - 1;
    texts_.emplace(std::string(text), uid);
    return uid;
}

uint64_t KeyedArchiver::addObject(std::shared_ptr<const Archivable> object) {
    if (!object || failed_) return 0;
    // Identity is the address, not the content: two equal records at different addresses are
    // stored twice.
    const Archivable* key = object.get();
    if (auto it = written_.find(key); it != written_.end()) return it->second;
    if (inProgress_.count(key)) {
        failed_ = true;  // a record that contains itself
        return 0;
    }
    // typeid of a reference to a polymorphic object gives its dynamic type, so a derived record
    // held through a base pointer is stored under the derived class.
    const Archivable& record = *object;
    auto name = registry_.classNameOf(typeid(record));
    if (!name) {
        failed_ = true;
        return 0;
    }
    const uint64_t uid = reserve(Entry::Kind::Object, *name);
    if (!enter()) return 0;
    // Keeps the record alive until the archiver goes. If encodeWithCoder passed a temporary
    // record, a later one could otherwise reuse its address and be taken for it in written_.
    retained_.push_back(object);
    inProgress_.insert(key);
    // putField writes to the innermost frame, so the push must precede encodeWithCoder and the pop
    // must follow it; the enclosing record then gets its remaining fields. Frames hold UIDs, not
    // pointers, because entries_ may reallocate as nested values are added.
    frames_.push_back(uid);
    object->encodeWithCoder(*this);
    frames_.pop_back();
    inProgress_.erase(key);
    --depth_;
    written_.emplace(key, uid);
    return uid;
}

// Records, lists and dictionaries share one depth count. The caller lowers depth_ again only after
// a true answer.
bool KeyedArchiver::enter() {
    if (depth_ >= archive_detail::kMaxDepth) {
        failed_ = true;
        return false;
    }
    ++depth_;
    return true;
}

uint64_t KeyedArchiver::reserve(Entry::Kind kind, const std::string& className) {
    Entry e;
    e.kind = kind;
    entries_.push_back(std::move(e));
    const uint64_t uid = entries_.size() - 1;  // the record before its class, as the layout has it
    // classRef may append to entries_ and move its storage. The assignment is still sound because
    // C++17 evaluates the right side before entries_[uid].
    entries_[uid].classRef = classRef(className);
    return uid;
}

// Each class name gets one entry, made on first use. If the first record is UID 1, its class is 2,
// and later records of that class point to 2 as well.
uint64_t KeyedArchiver::classRef(const std::string& className) {
    if (auto it = classes_.find(className); it != classes_.end()) return it->second;
    Entry e;
    e.kind = Entry::Kind::Class;
    // The two container classes get their chain here and are not looked up in the registry.
    if (className == "NSArray" || className == "NSDictionary") {
        e.classes = {className, "NSObject"};
    } else {
        e.classes = registry_.classChain(className);
    }
    entries_.push_back(std::move(e));
    const uint64_t uid = entries_.size() - 1;
    classes_.emplace(className, uid);
    return uid;
}

void KeyedArchiver::putField(std::string_view key, Slot value) {
    if (frames_.empty() || key.empty() || key.front() == '$' || key.find('\0') != std::string_view::npos ||
        !Text::isValidUTF8(key)) {
        failed_ = true;
        return;
    }
    auto& fields = entries_[frames_.back()].fields;
    // Encoding a key again replaces its value in place, so a record never holds the same key
    // twice: "n" set to 1 and then to 2 leaves a single field holding 2.
    for (auto& [k, v] : fields) {
        if (k == key) {
            v = value;
            return;
        }
    }
    fields.emplace_back(std::string(key), value);
}

namespace {

plist_t uidArray(const std::vector<uint64_t>& refs) {
    plist_t array = plist_new_array();
    for (uint64_t r : refs) plist_array_append_item(array, plist_new_uid(r));
    return array;
}

}  // namespace

// A single check of failed_ covers every earlier step, which is why the add methods can carry on
// with 0 after an error. Entries are emitted in entries_ order, since a UID is an index into
// "$objects".
std::optional<std::string> KeyedArchiver::finish(uint64_t rootRef) {
    if (failed_) return std::nullopt;
    auto node = [](const Slot& s) -> plist_t {
        // Negative integers travel as their 64-bit pattern: -1 becomes the largest uint64_t, and
        // the unarchiver's integerAt casts it back to -1.
        if (auto* i = std::get_if<int64_t>(&s)) return plist_new_uint(static_cast<uint64_t>(*i));
        if (auto* d = std::get_if<double>(&s)) return plist_new_real(*d);
        if (auto* b = std::get_if<bool>(&s)) return plist_new_bool(*b ? 1 : 0);
        return plist_new_uid(std::get<Uid>(s).value);
    };
    plist_t objects = plist_new_array();
    for (const Entry& e : entries_) {
        plist_t item = nullptr;
        switch (e.kind) {
            case Entry::Kind::Null: item = plist_new_string("$null"); break;
            case Entry::Kind::Text: item = plist_new_string(e.text.c_str()); break;
            case Entry::Kind::Scalar: item = node(e.scalar); break;
            case Entry::Kind::Object:
                item = plist_new_dict();
                for (const auto& [key, value] : e.fields) plist_dict_set_item(item, key.c_str(), node(value));
                break;
            case Entry::Kind::Array:
                item = plist_new_dict();
                plist_dict_set_item(item, "NS.objects", uidArray(e.refs));
                break;
            case Entry::Kind::Dictionary:
                item = plist_new_dict();
                plist_dict_set_item(item, "NS.keys", uidArray(e.keys));
                plist_dict_set_item(item, "NS.objects", uidArray(e.refs));
                break;
            case Entry::Kind::Class: {
                item = plist_new_dict();
                // The first name of the chain is the class itself; the unarchiver picks the
                // decoder by this "$classname" value.
                plist_dict_set_item(item, "$classname", plist_new_string(e.classes.front().c_str()));
                plist_t names = plist_new_array();
                for (const auto& n : e.classes) plist_array_append_item(names, plist_new_string(n.c_str()));
                plist_dict_set_item(item, "$classes", names);
                break;
            }
        }
        if (e.kind == Entry::Kind::Object || e.kind == Entry::Kind::Array || e.kind == Entry::Kind::Dictionary)
            plist_dict_set_item(item, "$class", plist_new_uid(e.classRef));
        plist_array_append_item(objects, item);
    }
    PropertyList::Node archive(plist_new_dict());
    plist_t top = plist_new_dict();
    // Setting or appending an item hands the node to its container, so top and objects need no
    // separate release once they are in the archive dictionary.
    plist_dict_set_item(top, "root", plist_new_uid(rootRef));
    // KeyedUnarchiver::open compares this number and the archiver name exactly, so a change here
    // must be matched there.
    plist_dict_set_item(archive.get(), "$version", plist_new_uint(100000));
    plist_dict_set_item(archive.get(), "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(archive.get(), "$top", top);
    plist_dict_set_item(archive.get(), "$objects", objects);
    return PropertyList::serializeNode(archive.get(), PropertyList::Format::Binary);
}

bool KeyedArchiver::writeArchive(const std::filesystem::path& path, const std::string& data) {
    return Files::writeAtomic(path, data);
}

}  // namespace platform
