// The interface of a record the keyed archiver can store, and the type traits the
// archiver and unarchiver share to tell apart the kinds of value they handle.
//
// An archivable record writes its fields in encodeWithCoder (a derived record calls
// its base's encodeWithCoder first) and is restored by the decoder registered for
// its class name in an ArchiveRegistry.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

class KeyedArchiver;

class Archivable {
public:
    virtual ~Archivable() = default;
    virtual void encodeWithCoder(KeyedArchiver& coder) const = 0;
};

namespace archive_detail {

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsTextMap : std::false_type {};
template <class T, class C, class A> struct IsTextMap<std::map<std::string, T, C, A>> : std::true_type {};
template <class T> inline constexpr bool kUnsupported = false;

// How deeply records and collections may nest in an archive. The archiver refuses
// to write deeper graphs and the unarchiver to read them, so whatever is written
// can be read back.
inline constexpr int kMaxDepth = 256;

}  // namespace archive_detail
}  // namespace platform
