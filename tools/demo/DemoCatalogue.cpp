// DemoCatalogue: the sample items and every answer built from them.
#include "tools/demo/DemoCatalogue.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/foundation/VersionCompare.h"
#include "tools/demo/DemoPictures.h"

namespace demo {

using platform::Value;

namespace {

// What a channel's items are made of.
struct ChannelInfo {
    // The key requests name a channel by. channelOf compares it exactly, and channelTypes hands it
    // out.
    const char* type;
    const char* title;        // the kind as search hits show it
    const char* detailKind;   // "mtype" of the media detail
    // Item ids are idBase plus the index plus one. findItem undoes this by dividing by 10000, so
    // the base has to stay 10000 * (position in kChannels + 1).
    int idBase;
    // An item's name is firstWords[i % 10] followed by secondWords[i / 10]. That gives 60 distinct
    // pairs, and an index of 60 would read past secondWords, so kItemsPerChannel may not exceed
    // 60.
    std::array<const char*, 10> firstWords;
    std::array<const char*, 6> secondWords;
    // Item::cate indexes this list and is computed modulo 5, so the size and that modulus have to
    // change together.
    std::array<const char*, 5> cates;
};

// The position of an entry is its Channel value and also its block in items_, so entries can't be
// reordered without changing the enum and the id bases with them.
const std::array<ChannelInfo, 6> kChannels = {{
    {"movie", "电影", "movie", 10000,
     {"长风", "夜雨", "青山", "孤城", "白鹭", "星河", "寒江", "落日", "烟花", "归途"},
     {"往事", "传奇", "之恋", "密令", "行动", "少年"},
     {"动作", "喜剧", "爱情", "科幻", "剧情"}},
    {"tv", "电视剧", "tv", 20000,
     {"锦绣", "大宅", "乡村", "都市", "风华", "山海", "红尘", "家和", "春暖", "岁月"},
     {"人家", "年代", "故事", "情缘", "风云", "春秋"},
     {"古装", "都市", "家庭", "悬疑", "军旅"}},
    {"cartoon", "动漫", "cartoon", 30000,
     {"小熊", "星球", "魔法", "机器", "森林", "海底", "熊猫", "勇者", "糖果", "飞天"},
     {"历险记", "大冒险", "学园", "小队", "王国", "奇遇"},
     {"冒险", "搞笑", "益智", "童话", "热血"}},
    {"variety", "综艺", "variety", 40000,
     {"快乐", "欢乐", "星光", "周末", "奔跑", "声音", "笑声", "美食", "旅行", "挑战"},
     {"大集合", "剧场", "现场", "派对", "之夜", "约会"},
     {"访谈", "真人秀", "选秀", "音乐", "美食"}},
    {"entertainments", "娱乐", "variety", 50000,
     {"明星", "红毯", "新片", "幕后", "片场", "独家", "首映", "热门", "影迷", "音乐"},
     {"访谈", "速递", "花絮", "快讯", "直击", "盘点"},
     {"明星", "电影", "音乐", "综艺", "八卦"}},
    {"sport", "体育", "variety", 60000,
     {"足球", "篮球", "网球", "羽毛球", "田径", "游泳", "排球", "围棋", "赛车", "乒乓球"},
     {"集锦", "精华", "回看", "速递", "专题", "战报"},
     {"足球", "篮球", "网球", "综合", "棋牌"}},
}};

// Item::region is an index into this list. Requests and menus use the index plus one, because "0"
// there means no filter.
constexpr std::array<const char*, 4> kRegions = {"内地", "香港", "美国", "韩国"};
constexpr std::array<const char*, 12> kSurnames = {"王", "李", "张", "刘", "陈", "杨",
                                                   "赵", "黄", "周", "吴", "林", "郭"};
constexpr std::array<const char*, 12> kGivenNames = {"晓明", "子怡", "志强", "雨婷", "建国", "嘉欣",
                                                     "俊杰", "思远", "丽华", "文博", "若曦", "天佑"};
constexpr std::array<const char*, 8> kPlaces = {"江南小镇", "北方边城", "繁华都市", "海边渔村",
                                                "大学校园", "古老宫廷", "山间村落", "异国他乡"};
constexpr std::array<const char*, 8> kEvents = {"寻找失散的亲人", "追查一桩旧案",   "经营一家小店",
                                                "追逐音乐梦想",   "守护一段友情",   "完成一次远行",
                                                "重建破碎的家",   "赢得一场比赛"};
constexpr std::array<const char*, 10> kCommentTexts = {
    "剧情很精彩，推荐大家看看。", "演员演技在线，值得一看。", "画面很美，音乐也好听。",
    "节奏有点慢，但结尾很感人。", "看了三遍了，每次都有新发现。", "比预想的好看，给个好评。",
    "故事一般，胜在轻松。",       "期待续集！",               "和家人一起看的，都很喜欢。",
    "经典之作，百看不厌。"};
// Every seventh comment runs on over several lines.
constexpr const char* kLongCommentTail =
    "从开头的铺垫到中段的反转，每一个细节都经得起推敲，配角也各有光彩，"
    "尤其是最后那场戏，安静却有力量，看完之后久久不能平静，真心推荐给喜欢慢慢品味故事的朋友。";
constexpr std::array<const char*, 8> kNicknames = {"小鱼儿", "追剧达人", "夜猫子", "阿杰",
                                                   "糖糖",   "老陈",     "蓝天白云", "路人甲"};
// These names are part of the text hashed into episode ids, so changing one gives its episodes new
// hashes. Cartoons use the first entry only.
constexpr std::array<const char*, 2> kTvLanguages = {"国语", "粤语"};

constexpr int kFirstYear = 2003;
// Item years therefore run from 2003 to 2012, and channelMenu offers the same range, newest first.
constexpr int kYears = 10;
// Taken from the video format so that the clip length printed on a tile follows the segments' real
// duration.
constexpr int kSegmentSeconds = DemoVideo::Format{}.segmentSeconds;

// The values index kChannels. Their order matters too: code below tests `>= kEntertainments` for
// the clip channels and `< kEntertainments` for the kinds that are searched.
enum Channel { kMovie, kTv, kCartoon, kVariety, kEntertainments, kSport };

// Hashes text into 64 well-mixed bits without any random state, so ids, ratings, names and orders
// come out the same on each run. Callers take different bit ranges of one result for different
// properties.
uint64_t fnv(std::string_view text, uint64_t basis = 14695981039346656037ull) {
    uint64_t h = basis;
    // Reading the bytes as unsigned keeps those above 0x7F, as in the Chinese language names, from
    // being sign-extended before the XOR.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // FNV mixes its high bits poorly; finish as splitmix64 does.
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
    return h ^ (h >> 31);
}

// Fills the string from its last digit backwards. The width is fixed at 16 with leading zeros, so
// 0x2F becomes fourteen zeros and "2f".
std::string hex(uint64_t v) {
    static const char* digits = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, v >>= 4) s[static_cast<size_t>(i)] = digits[v & 0xF];
    return s;
}

// Pads to two places for dates, times and episode ids: 7 gives "07" and 12 gives "12". A number
// above 99 would simply come out longer.
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Picks the surname by the seed and the given name by the seed over 7, so close seeds still
// differ. Seed 15 gives surname 15 % 12 = 3 and given name 15 / 7 = 2, that is 刘志强.
std::string person(uint64_t seed) {
    return std::string(kSurnames[seed % kSurnames.size()]) + kGivenNames[(seed / 7) % kGivenNames.size()];
}

// Ratings are kept as whole tenths to avoid floating-point formatting: 73 gives "7.3" and 60 gives
// "6.0". The argument must not be negative.
std::string karmaText(int tenths) { return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10); }

// Wraps an answer as {"return": "succ", "data": ...}. Failures don't pass through here; the
// methods that can fail return an empty optional instead.
Value envelope(Value data) {
    Value body = Value::object();
    body["return"] = "succ";
    body["data"] = std::move(data);
    return body;
}

// Returns the index into kChannels, or -1 for an unknown or empty type. Callers must test for -1
// before they cast the result to an index.
int channelOf(std::string_view type) {
    for (size_t i = 0; i < kChannels.size(); ++i)
        if (type == kChannels[i].type) return static_cast<int>(i);
    return -1;
}

// A page of `all`, 1-based, with "num" and "pagenum".
template <class T, class F>
Value page(const std::vector<T>& all, int pageNumber, int pageSize, const char* listKey, F&& make) {
    // A page number of 0 or below is served as page 1, which also keeps the subtraction below from
    // going negative.
    pageNumber = std::max(pageNumber, 1);
    pageSize = std::clamp(pageSize, 1, 100);
    Value list = Value::array();
    // Multiplied as size_t, since a large requested page number times the page size could overflow
    // an int.
    const size_t first = static_cast<size_t>(pageNumber - 1) * static_cast<size_t>(pageSize);
    // With 35 entries and 20 to a page, page 2 starts at 20 and yields the last 15; page 3 yields
    // an empty list. `make` gets the index within the whole list, not within the page, so values
    // derived from it carry on across pages.
    for (size_t i = first; i < all.size() && i < first + static_cast<size_t>(pageSize); ++i) list.push_back(make(all[i], i));
    Value data = Value::object();
    // The total before paging, which is what lets a client work out how many pages there are. It
    // stays the same even when the requested page is past the end.
    data["num"] = all.size();
    data["pagenum"] = pageNumber;
    data[listKey] = std::move(list);
    return data;
}

// A missing key and a key with an empty value both give an empty string. Where the difference
// counts, the caller has to ask the query itself.
std::string queryText(const DemoCatalogue::Query& query, std::string_view key) {
    auto it = query.find(key);
    return it == query.end() ? std::string() : it->second;
}

// The whole value has to be a number that fits an int. "", "12x", "+5" and an overflowing number
// give the fallback, while "-3" is accepted and left for page() to clamp.
int queryInt(const DemoCatalogue::Query& query, std::string_view key, int fallback) {
    auto it = query.find(key);
    if (it == query.end()) return fallback;
    int v = 0;
    auto [end, error] = std::from_chars(it->second.data(), it->second.data() + it->second.size(), v);
    return error == std::errc() && end == it->second.data() + it->second.size() ? v : fallback;
}

// A filter value that asks for nothing in particular.
bool isAny(const std::string& v) { return v.empty() || v == "0"; }

Value option(const std::string& key, const std::string& title) {
    Value o = Value::object();
    o["key"] = key;
    o["title"] = title;
    return o;
}

}  // namespace

const std::vector<std::string>& DemoCatalogue::channelTypes() {
    // Built once, on the first call, in the order of kChannels; later calls return the same
    // vector.
    static const std::vector<std::string> types = [] {
        std::vector<std::string> v;
        for (const auto& c : kChannels) v.emplace_back(c.type);
        return v;
    }();
    return types;
}

// The inverse of findItem: ("tv", 0) gives "20001". An unknown type or an index outside the
// channel gives an empty string.
std::string DemoCatalogue::mediaId(std::string_view type, int index) {
    int channel = channelOf(type);
    if (channel < 0 || index < 0 || index >= kItemsPerChannel) return {};
    return std::to_string(kChannels[static_cast<size_t>(channel)].idBase + index + 1);
}

// Joins two hashes of the same key, started from different bases, into 32 hex digits. The result
// depends on the key alone, so the constructor and the answers can each compute it and still
// agree.
std::string DemoCatalogue::hashId(std::string_view key) {
    return hex(fnv(key)) + hex(fnv(key, 0x84222325cbf29ce4ull));
}

// Fills items_ channel by channel and then registers what can be played for each item.
// items_[channel * kItemsPerChannel + index] is relied on throughout this class, so items must be
// added in exactly this order and none may be skipped.
DemoCatalogue::DemoCatalogue(std::string baseUrl, std::filesystem::path videoFolder)
    : baseUrl_(std::move(baseUrl)), video_(std::make_unique<DemoVideo>(std::move(videoFolder))) {
    items_.reserve(kChannels.size() * kItemsPerChannel);
    for (size_t c = 0; c < kChannels.size(); ++c) {
        const ChannelInfo& info = kChannels[c];
        for (int i = 0; i < kItemsPerChannel; ++i) {
            Item item;
            item.channel = static_cast<int>(c);
            item.index = i;
            item.mid = std::to_string(info.idBase + i + 1);
            // Index 23 of the movies takes first word 3 and second word 2, giving 孤城之恋 with id
            // 10024.
            item.name = std::string(info.firstWords[static_cast<size_t>(i % 10)]) + info.secondWords[static_cast<size_t>(i / 10)];
            // A few names too long for a tile.
            if (i % 20 == 9) item.name += "之完整典藏加长纪念版";
            // All the invented properties of an item come from this seed, so an item looks the
            // same in each answer that shows it.
            item.seed = fnv(item.mid);
            item.year = kFirstYear + static_cast<int>((item.seed >> 8) % kYears);
            item.region = i % static_cast<int>(kRegions.size());
            // Multiplying by 3 spreads neighbouring items over the kinds, and i / 10 shifts the
            // pattern by one for each block of ten: index 0 gives 0, 1 gives 3, 2 gives 1, and 10
            // gives 31 % 5 = 1.
            item.cate = (i * 3 + i / 10) % 5;
            // The range is 60 to 94 tenths, so ratings run from 6.0 to 9.4.
            item.karmaTenths = 60 + static_cast<int>((item.seed >> 16) % 35);
            item.votes = 120 + static_cast<int>((item.seed >> 24) % 9000);
            items_.push_back(std::move(item));
        }
    }
    // The strings hashed here must match, character for character, those hashed in tile and
    // mediaDetail. A difference would hand out links whose hash findPlayable doesn't know.
    for (const Item& item : items_) {
        switch (item.channel) {
            case kMovie:
                // addPlayable runs for each movie because it sits in the initializer of the `if`;
                // the conditions only decide whether the new entry also gets a fault.
                if (Playable& p = addPlayable(hashId(item.mid), item.name, item.mid, 12); item.index == kBrokenMovieIndex)
                    p.fault = SegmentFault::Missing;
                else if (item.index == kSlowMovieIndex)
                    p.fault = SegmentFault::Slow;
                break;
            case kTv:
            case kCartoon: {
                // Cartoons get one language and 8 episodes, series two languages and 12.
                // mediaDetail repeats these counts and tile writes them into its text, so the
                // three change together.
                const size_t languages = item.channel == kTv ? kTvLanguages.size() : 1;
                const int episodes = item.channel == kTv ? 12 : 8;
                // The two languages of an episode share a name and a label but have different
                // hashes, and so are separate videos with their own seeds.
                for (size_t l = 0; l < languages; ++l)
                    for (int e = 1; e <= episodes; ++e)
                        addPlayable(hashId(item.mid + "/" + kTvLanguages[l] + "/" + std::to_string(e)),
                                    item.name + "-第" + std::to_string(e) + "集", item.mid + "-" + std::to_string(e), 6);
                break;
            }
            case kVariety:
                for (int e = 1; e <= 6; ++e)
                    addPlayable(hashId(item.mid + "/issue/" + std::to_string(e)), item.name + "-第" + std::to_string(e) + "期",
                                item.mid + "-" + std::to_string(e), 8);
                break;
            default:
                // Clips are 4 segments long, the same 4 that tile multiplies by the segment
                // length. The sport clips are marked for the byte-range playlist, which playUrls
                // then picks.
                addPlayable(hashId(item.mid), item.name, item.mid, 4).byteRanges = item.channel == kSport;
                break;
        }
    }
}

DemoCatalogue::~DemoCatalogue() = default;

// Registers one video under its hash and returns the stored entry, so that the caller can set a
// fault or byte ranges on it.
DemoCatalogue::Playable& DemoCatalogue::addPlayable(const std::string& hash, std::string name, std::string label,
                                                    int segments) {
    // The video's seed is the low 32 bits of a hash of the hash. emplace leaves an existing entry
    // as it is, so a repeated hash would keep the first name and length.
    return playables_
        .emplace(hash, Playable{std::move(name), std::move(label), static_cast<uint32_t>(fnv(hash)), segments})
        .first->second;
}

// Each answer about a video goes through here with the same arguments, so sizes, playlists and
// segment files describe the same stream. The result can be null, and callers then return an empty
// optional.
std::shared_ptr<const DemoVideo::Stream> DemoCatalogue::video(std::string_view hash, const Playable& p) const {
    return video_->stream(std::string(hash), p.label, p.segments, p.seed);
}

// Finds the item by arithmetic instead of a search, and returns null for anything that isn't
// exactly an id from the constructor.
const DemoCatalogue::Item* DemoCatalogue::findItem(std::string_view mid) const {
    int number = 0;
    auto [end, error] = std::from_chars(mid.data(), mid.data() + mid.size(), number);
    if (mid.empty() || error != std::errc() || end != mid.data() + mid.size()) return nullptr;
    // 20003 gives channel 2 - 1 = 1 and index 3 - 1 = 2. A bare base such as 20000 gives index -1
    // and is turned down by the range check.
    const int channel = number / 10000 - 1;
    const int index = number % 10000 - 1;
    if (channel < 0 || channel >= static_cast<int>(kChannels.size()) || index < 0 || index >= kItemsPerChannel)
        return nullptr;
    const Item& item = items_[static_cast<size_t>(channel * kItemsPerChannel + index)];
    return item.mid == mid ? &item : nullptr;  // "010001" is no id of ours
}

const DemoCatalogue::Playable* DemoCatalogue::findPlayable(std::string_view hash) const {
    auto it = playables_.find(hash);
    return it == playables_.end() ? nullptr : &it->second;
}

// The picture follows from the item's seed, so list, search and detail pages agree on it. `salt`
// moves on by 5 for each step, which gives the stills of one item different numbers.
std::string DemoCatalogue::picture(std::string_view kind, const Item& item, unsigned salt) const {
    return baseUrl_ + "/pic/" + DemoPictures::name(kind, static_cast<unsigned>((item.seed >> 5) + salt * 5));
}

std::string DemoCatalogue::playLink(std::string_view hash) const { return baseUrl_ + "/plk/?hashid=" + std::string(hash); }
std::string DemoCatalogue::downloadAddress(std::string_view hash) const { return baseUrl_ + "/durl/?hashid=" + std::string(hash); }
std::string DemoCatalogue::playlistAddress(std::string_view hash, std::string_view name) const {
    return baseUrl_ + "/hls/" + std::string(hash) + "/" + std::string(name);
}

Value DemoCatalogue::focus() const {
    // Pairs of channel and item index, in the order the entries are sent. Banner pictures are
    // numbered by position in this list, not by item.
    const std::pair<int, int> picks[] = {{kMovie, 0}, {kTv, 0}, {kVariety, 0}, {kCartoon, 0}, {kMovie, 1}};
    Value list = Value::array();
    unsigned n = 0;
    for (auto [channel, index] : picks) {
        Value f = Value::object();
        f["mid"] = items_[static_cast<size_t>(channel * kItemsPerChannel + index)].mid;
        f["image"] = baseUrl_ + "/pic/" + DemoPictures::name("banner", n++);
        list.push_back(std::move(f));
    }
    return envelope(std::move(list));
}

// Gives a channel's items in an order that looks shuffled but is fixed for each order name. It has
// to be repeatable, because each page request sorts anew and pages would otherwise overlap or miss
// items.
std::vector<const DemoCatalogue::Item*> DemoCatalogue::ordered(int channel, std::string_view order) const {
    std::vector<std::pair<uint64_t, const Item*>> keyed;
    for (int i = 0; i < kItemsPerChannel; ++i) {
        const Item& item = items_[static_cast<size_t>(channel * kItemsPerChannel + i)];
        // The order name is hashed with the id, so each name ranks the items differently. An empty
        // name is a key like any other and doesn't mean index order.
        keyed.emplace_back(fnv(std::string(order) + ":" + item.mid), &item);
    }
    // Equal hashes would fall back to comparing the pointers, which follows the order of items_.
    std::sort(keyed.begin(), keyed.end());
    std::vector<const Item*> out;
    for (auto& [key, item] : keyed) out.push_back(item);
    return out;
}

Value DemoCatalogue::tile(const Item& item) const {
    Value t = Value::object();
    t["mid"] = item.mid;
    t["pic"] = picture("tile", item);
    t["name"] = item.name;
    // A whole score is shown without its point.
    t["tinf"] = (item.karmaTenths % 10 == 0 ? std::to_string(item.karmaTenths / 10) : karmaText(item.karmaTenths)) + "|高清";
    std::string vinf;
    std::string purl, mpurl;
    // The second line of the tile depends on the channel. Only clips fill purl or mpurl; for the
    // other kinds both are sent as empty strings.
    switch (item.channel) {
        case kMovie: vinf = std::to_string(item.year) + " / " + kRegions[static_cast<size_t>(item.region)]; break;
        case kTv: vinf = "全12集"; break;
        case kCartoon: vinf = "全8集"; break;
        case kVariety: vinf = "每周六更新"; break;
        default:
            // Clips play from the tile: some at their address, the others through their play link.
            vinf = "时长" + std::to_string(4 * kSegmentSeconds) + "秒";
            // Some have both; the address is then played.
            if (item.index % 3 == 0)
                purl = playlistAddress(hashId(item.mid), item.channel == kSport ? kByteRangePlaylistName : kPlaylistName);
            // Index 0 and 6 get both links, index 3 only the address, and 1, 2, 4 and 5 only the
            // play link, so a clip tile always has at least one.
            if (item.index % 3 != 0 || item.index % 6 == 0)
                mpurl = playLink(hashId(item.mid));
            break;
    }
    t["vinf"] = vinf;
    t["purl"] = purl;
    t["mpurl"] = mpurl;
    return t;
}

std::optional<Value> DemoCatalogue::channelPage(const Query& query) const {
    // `type` wins whenever it is present, even if empty; `videotype` is read only when `type` is
    // missing altogether.
    std::string type = query.count("type") ? queryText(query, "type") : queryText(query, "videotype");
    int channel = channelOf(type);
    if (channel < 0) return std::nullopt;
    const std::string cate = queryText(query, "cate"), region = queryText(query, "region"),
                      year = queryText(query, "year");
    std::vector<const Item*> matching;
    for (const Item* item : ordered(channel, queryText(query, "order"))) {
        // cate and region arrive 1-based, as channelMenu hands them out, while the item holds
        // 0-based indexes. The year is compared as it stands. A value that isn't a known key
        // matches no item.
        if (!isAny(cate) && cate != std::to_string(item->cate + 1)) continue;
        if (!isAny(region) && region != std::to_string(item->region + 1)) continue;
        if (!isAny(year) && year != std::to_string(item->year)) continue;
        matching.push_back(item);
    }
    // An unfiltered list holds the first kChannelListItems of its order, so
    // its last page is a partial one; the sport channel has no newest clips.
    const bool filtered = !isAny(cate) || !isAny(region) || !isAny(year);
    // The cut comes after the sort, so the order decides which items an unfiltered list shows.
    // Once a filter is set, all matches are kept.
    if (!filtered && matching.size() > static_cast<size_t>(kChannelListItems)) matching.resize(kChannelListItems);
    if (channel == kSport && queryText(query, "order") == "nt") matching.clear();
    return envelope(page(matching, queryInt(query, "page", 1), queryInt(query, "pagesize", kDefaultPageSize), "lists",
                         [this](const Item* item, size_t) { return tile(*item); }));
}

// Builds the filter menu whose keys come back to channelPage as cate, region and year.
std::optional<Value> DemoCatalogue::channelMenu(std::string_view type) const {
    int channel = channelOf(type);
    if (channel < 0) return std::nullopt;
    const ChannelInfo& info = kChannels[static_cast<size_t>(channel)];
    const bool clips = channel >= kEntertainments;

    // Each list opens with "0", which isAny treats as no filter; that is why the real choices
    // below start at 1.
    Value cates = Value::array({option("0", "全部")});
    for (size_t i = 0; i < info.cates.size(); ++i) cates.push_back(option(std::to_string(i + 1), info.cates[i]));
    Value regions = Value::array({option("0", "全部")});
    for (size_t i = 0; i < kRegions.size(); ++i) regions.push_back(option(std::to_string(i + 1), kRegions[i]));
    Value years = Value::array({option("0", "全部")});
    // Years use themselves as keys, unlike the two numbered lists above.
    for (int y = kFirstYear + kYears - 1; y >= kFirstYear; --y) years.push_back(option(std::to_string(y), std::to_string(y)));

    auto group = [](const char* title, Value list) {
        Value g = Value::object();
        g["type_title"] = title;
        g["list"] = std::move(list);
        return g;
    };
    Value content = Value::object();
    // `cates` is copied, not moved, because the movie mapping below uses it again.
    content["cate"] = group("类型", cates);
    if (channel == kMovie) {
        // The movie types offered once a region is chosen: those it has items of.
        Value mapping = Value::object();
        mapping["0"] = cates;
        for (size_t r = 0; r < kRegions.size(); ++r) {
            Value list = Value::array({option("0", "全部")});
            for (size_t c = 0; c < info.cates.size(); ++c) {
                // Movies are channel 0, so they are the first kItemsPerChannel entries of items_.
                bool has = std::any_of(items_.begin(), items_.begin() + kItemsPerChannel, [&](const Item& item) {
                    return item.region == static_cast<int>(r) && item.cate == static_cast<int>(c);
                });
                if (has) list.push_back(option(std::to_string(c + 1), info.cates[c]));
            }
            mapping[std::to_string(r + 1)] = std::move(list);
        }
        // Added to the group made above, so `content["cate"]` has to be assigned before this
        // point; assigning it later would drop the mapping.
        content["cate"]["mapping"] = std::move(mapping);
    }
    // A JSON object carries no order of its own, so this array names the groups of `content` in
    // sequence. It must list exactly the keys that were put there; clip channels have cate only.
    Value sort = Value::array({"cate"});
    if (!clips) {
        content["region"] = group("地区", regions);
        content["year"] = group("年份", years);
        sort.push_back("region");
        sort.push_back("year");
    }
    Value data = Value::object();
    data["sort"] = std::move(sort);
    data["content"] = std::move(content);
    return envelope(std::move(data));
}

std::optional<Value> DemoCatalogue::rankList(const Query& query) const {
    const std::string rank = queryText(query, "rank");
    int channel = channelOf(queryText(query, "mtype"));
    // The period multiplies the watch counts, and 0 marks an unknown rank, which is answered with
    // an empty optional just like an unknown channel.
    const int scale = rank == "day" ? 1 : rank == "week" ? 7 : rank == "all" ? 120 : 0;
    if (channel < 0 || scale == 0) return std::nullopt;
    std::vector<const Item*> top = ordered(channel, "rank:" + rank);
    // Takes the first 20. A channel must have at least that many items, or the list would be
    // padded with null pointers that the loop dereferences.
    top.resize(20);
    Value list = Value::array();
    for (size_t i = 0; i < top.size(); ++i) {
        Value r = Value::object();
        r["name"] = top[i]->name;
        r["mediaid"] = top[i]->mid;
        // Places are 2500 apart and the seed adds at most 996, so the counts strictly fall down
        // the list. The largest, 60996 * 120 = 7319520, fits an int.
        r["watch_num"] = std::to_string((60000 - static_cast<int>(i) * 2500 + static_cast<int>(top[i]->seed % 997)) * scale);
        // Gives "-1", "0" or "1", hashed with the rank so that one item can move differently in
        // each list.
        r["trend"] = std::to_string(static_cast<int>(fnv(rank + top[i]->mid) % 3) - 1);
        list.push_back(std::move(r));
    }
    return envelope(std::move(list));
}

// Builds the entry for one item. searchResults also calls it to get at the people's names, so a
// change to lactor or compere changes what a search finds.
Value DemoCatalogue::searchHit(const Item& item) const {
    const ChannelInfo& info = kChannels[static_cast<size_t>(item.channel)];
    Value h = Value::object();
    h["mid"] = item.mid;
    h["mtype"] = info.title;
    h["cname"] = item.name;
    h["ename"] = "";
    // Movies get a second title made of the same two words swapped: 孤城之恋 becomes 之恋孤城. Other kinds
    // have an empty list.
    h["oname"] = item.channel == kMovie ? Value::array({std::string(info.secondWords[static_cast<size_t>(item.index / 10)]) +
                                                        info.firstWords[static_cast<size_t>(item.index % 10)]})
                                        : Value::array();
    h["picture"] = picture("poster", item);
    h["year"] = std::to_string(item.year);
    h["karma"] = karmaText(item.karmaTenths);
    // The same shift as in mediaDetail, so a movie or series names the same director in both
    // places. The shifts for actors and hosts match as well.
    h["director"] = person(item.seed >> 3);
    Value actors = Value::array(), hosts = Value::array();
    if (item.channel == kVariety) {
        for (unsigned k = 0; k < 2; ++k) hosts.push_back(person((item.seed >> 11) + k * 5));
    } else {
        // Steps of 3 give the first four actors different surnames. The fifth, 12 further on, has
        // the first one's surname again but another given name.
        for (unsigned k = 0; k < 5; ++k) actors.push_back(person((item.seed >> 13) + k * 3));
    }
    h["lactor"] = std::move(actors);
    h["compere"] = std::move(hosts);
    h["country"] = kRegions[static_cast<size_t>(item.region)];
    h["plots"] = item.name + "讲述了发生在" + kPlaces[item.seed % kPlaces.size()] + "的故事。";
    h["vinf"] = std::to_string(item.year) + " / " + kRegions[static_cast<size_t>(item.region)];
    h["poster"] = picture("tile", item);
    h["votenum"] = std::to_string(item.votes);
    return h;
}

// Matches the key as a plain substring of names, actors and hosts, and keeps the hits in the order
// of items_. An empty key skips the loop and gives an empty page.
Value DemoCatalogue::searchResults(const Query& query) const {
    const std::string key = queryText(query, "key");
    std::vector<const Item*> hits;
    // Only the media kinds with detail pages are searched.
    for (int channel = kMovie; !key.empty() && channel < kEntertainments; ++channel) {
        const auto first = items_.begin() + channel * kItemsPerChannel;
        if (key == kChannels[static_cast<size_t>(channel)].title) {
            // The kind's name finds what its channel list shows.
            for (auto it = first; it != first + kChannelListItems; ++it) hits.push_back(&*it);
            continue;
        }
        for (auto it = first; it != first + kItemsPerChannel; ++it) {
            // The people aren't stored on the item, so the whole hit is built to read them. It is
            // built again for the hits on the requested page.
            const Value hit = searchHit(*it);
            bool found = it->name.find(key) != std::string::npos;
            for (const char* people : {"lactor", "compere"})
                for (const Value& name : hit[people]) found = found || name.get<std::string>().find(key) != std::string::npos;
            if (found) hits.push_back(&*it);
        }
    }
    return envelope(page(hits, queryInt(query, "page", 1), queryInt(query, "pagesize", kDefaultPageSize), "lists", [this](const Item* item, size_t) { return searchHit(*item); }));
}

// Without text it offers a fixed set of names; with text, the names that contain it. Unlike
// searchResults it looks at item names only, but in all six channels.
Value DemoCatalogue::searchTips(const std::optional<std::string>& text) const {
    Value tips = Value::array();
    if (!text || text->empty()) {
        const std::pair<int, int> hot[] = {{kMovie, 0}, {kMovie, 1}, {kMovie, 2}, {kTv, 0},      {kTv, 1},
                                           {kTv, 2},    {kCartoon, 0}, {kCartoon, 1}, {kVariety, 0}, {kVariety, 1}};
        for (auto [channel, index] : hot) tips.push_back(items_[static_cast<size_t>(channel * kItemsPerChannel + index)].name);
        return envelope(std::move(tips));
    }
    for (const Item& item : items_) {
        // Stops the scan at ten tips, so items from the earlier channels come first.
        if (tips.size() >= 10) break;
        if (item.name.find(*text) != std::string::npos) tips.push_back(item.name);
    }
    return envelope(std::move(tips));
}

// `hash` must be one the constructor registered, since both links lead back to findPlayable. purl
// is left empty, so the play link is the one to use.
Value DemoCatalogue::episode(const Item& item, const std::string& hash, const std::string& mid,
                             const std::string& taskName) const {
    Value e = Value::object();
    e["mid"] = mid;
    e["taskname"] = taskName;
    e["medianame"] = item.name;
    e["plk"] = playLink(hash);
    e["hashid"] = hash;
    e["purl"] = "";
    e["durl"] = downloadAddress(hash);
    return e;
}

// Builds the whole detail page of an item, or returns an empty optional for an unknown id. The
// fields common to all kinds come first, then the texts and people by kind, then the playable
// parts in pinfos.
std::optional<Value> DemoCatalogue::mediaDetail(std::string_view mid) const {
    const Item* found = findItem(mid);
    if (!found) return std::nullopt;
    const Item& item = *found;
    const ChannelInfo& info = kChannels[static_cast<size_t>(item.channel)];
    const std::string cate = info.cates[static_cast<size_t>(item.cate)];
    const std::string region = kRegions[static_cast<size_t>(item.region)];

    Value d = Value::object();
    d["mtype"] = info.detailKind;
    d["name"] = item.name;
    d["mediaid"] = item.mid;
    // A few items carry the odd values a detail page must cope with: a whole
    // rating, star counts of 0 and out of range, a poster that is not there.
    d["karma"] = item.index % 7 == 3 ? std::to_string(item.karmaTenths / 10) : karmaText(item.karmaTenths);
    d["votenum"] = std::to_string(item.votes);
    d["rinfo"] = std::to_string(item.year) + "年 / " + region + " / " + cate;
    // Turns tenths into stars, rounding down: 60 gives 70 / 20 = 3, 70 gives 4 and 90 gives 5.
    // Indexes 5 to 7 are set by hand instead.
    d["stars"] = item.index == 5 ? "0" : item.index == 6 ? "6" : item.index == 7 ? "-1"
                                       : std::to_string(std::clamp((item.karmaTenths + 10) / 20, 1, 5));
    d["picture"] = item.index == 4 ? baseUrl_ + "/pic/missing_poster.png" : picture("poster", item);
    Value actors = Value::array(), hosts = Value::array(), directors = Value::array();
    if (item.channel == kVariety) {
        // Every fifth show names no presenter.
        if (item.index % 5 != 4)
            for (unsigned k = 0; k < 2; ++k) hosts.push_back(person((item.seed >> 11) + k * 5));
        // The text reads both hosts when there are any, so the list must hold either none or two,
        // and must still be filled here; it is moved into the answer further down.
        d["plots"] = item.name + "是一档" + cate + "节目" +
                     (hosts.empty() ? std::string()
                                    : "，由" + hosts[0].get<std::string>() + "与" + hosts[1].get<std::string>() + "主持") +
                     "，每期邀请嘉宾分享生活中的趣事。";
        d["behind"] = "节目组走访了十几座城市，只为找到最有故事的普通人。";
    } else if (item.channel >= kEntertainments) {
        d["plots"] = item.name + "：" + cate + "精彩内容抢先看。";
        d["behind"] = "";
    } else {
        // The plot text uses the first two actors, so at least two are needed. These four are also
        // the first four of the five in searchHit.
        for (unsigned k = 0; k < 4; ++k) actors.push_back(person((item.seed >> 13) + k * 3));
        directors.push_back(person(item.seed >> 3));
        d["plots"] = item.name + "讲述了" + actors[0].get<std::string>() + "饰演的主人公在" +
                     kPlaces[item.seed % kPlaces.size()] + kEvents[(item.seed >> 7) % kEvents.size()] +
                     "的故事。" + actors[1].get<std::string>() + "的出现让一切变得不同。";
        d["behind"] = "影片在" + std::string(kPlaces[(item.seed >> 9) % kPlaces.size()]) + "实地拍摄，历时" +
                      std::to_string(3 + item.seed % 9) + "个月。";
    }
    // From here on the three lists are moved from, so texts that quote them have to be composed
    // above.
    d["lactor"] = std::move(actors);
    d["compere"] = std::move(hosts);
    d["director"] = std::move(directors);
    d["cates"] = Value::array({cate, region + info.title});

    // The shape of pinfos differs by kind: a movie's links lie directly in it, series and cartoons
    // group episodes by language, and shows and clips hold one list in plks.
    Value pinfos = Value::object();
    const std::string base = item.mid;
    switch (item.channel) {
        case kMovie: {
            const std::string hash = hashId(item.mid);
            pinfos["mid"] = item.mid;
            pinfos["hashid"] = hash;
            pinfos["medianame"] = item.name;
            pinfos["plk"] = playLink(hash);
            pinfos["purl"] = "";
            pinfos["durl"] = downloadAddress(hash);
            break;
        }
        case kTv:
        case kCartoon: {
            // The language and episode counts and the hashed text repeat those in the constructor
            // and have to stay in step with them.
            const size_t languages = item.channel == kTv ? kTvLanguages.size() : 1;
            const int episodes = item.channel == kTv ? 12 : 8;
            Value sort = Value::array();
            Value content = Value::object();
            content["uinfo"] = "全" + std::to_string(episodes) + "集";
            // An episode's mid is the item's id, the language index and two digits: episode 3 in
            // the second language of 20001 is "20001103".
            for (size_t l = 0; l < languages; ++l) {
                Value plks = Value::array();
                for (int e = 1; e <= episodes; ++e)
                    plks.push_back(episode(item, hashId(base + "/" + kTvLanguages[l] + "/" + std::to_string(e)),
                                           base + std::to_string(l) + twoDigits(e), "第" + std::to_string(e) + "集"));
                sort.push_back(kTvLanguages[l]);
                content[kTvLanguages[l]] = Value::object({{"plks", std::move(plks)}});
            }
            pinfos["sort"] = std::move(sort);
            pinfos["content"] = std::move(content);
            break;
        }
        // The number of issues matches the constructor's 6. The date in the title is made from the
        // issue and the item index: issue 6 at index 1 gives "2012-09-08期".
        case kVariety: {
            Value plks = Value::array();
            // Weekly issues, newest first.
            for (int e = 6; e >= 1; --e)
                plks.push_back(episode(item, hashId(base + "/issue/" + std::to_string(e)), base + twoDigits(e),
                                       "2012-" + twoDigits(3 + e) + "-" + twoDigits(1 + (item.index % 4) * 7) + "期"));
            pinfos["uinfo"] = "每周六更新";
            pinfos["plks"] = std::move(plks);
            break;
        }
        // A clip is a single episode whose hash comes from the bare id, as a movie's does.
        default: {
            pinfos["uinfo"] = "";
            pinfos["plks"] = Value::array({episode(item, hashId(item.mid), item.mid, item.name)});
            break;
        }
    }
    d["pinfos"] = std::move(pinfos);
    return envelope(std::move(d));
}

std::optional<Value> DemoCatalogue::stills(const Query& query) const {
    const Item* item = findItem(queryText(query, "id"));
    if (!item) return std::nullopt;
    // The first movies have 250 stills (three pages of 100), none and 20.
    size_t count = item->channel == kMovie ? 12 : item->channel == kTv ? 10 : 6;
    if (item->channel == kMovie && item->index < 3) count = std::array<size_t, 3>{250, 0, 20}[static_cast<size_t>(item->index)];
    // The stills are just the numbers 0 to count - 1. page() picks the range asked for, and each
    // number then serves as the salt for its pictures.
    std::vector<unsigned> variants(count);
    for (size_t i = 0; i < variants.size(); ++i) variants[i] = static_cast<unsigned>(i);
    Value data = page(variants, queryInt(query, "page", 1), queryInt(query, "pagesize", 100), "content", [&](unsigned k, size_t) {
        Value s = Value::object();
        // The third still's pictures are gone from the server.
        s["middle_pic"] = k == 2 ? baseUrl_ + "/pic/missing_still.png" : picture("still", *item, k);
        s["large_pic"] = k == 2 ? baseUrl_ + "/pic/missing_photo.png" : picture("photo", *item, k);
        return s;
    });
    data.erase("pagenum");  // the stills answer carries the total and the pictures only
    return envelope(std::move(data));
}

std::optional<Value> DemoCatalogue::comments(const Query& query) const {
    const Item* item = findItem(queryText(query, "id"));
    if (!item) return std::nullopt;
    // The first movie has 35 comments and the second none, so the comment
    // list's pages and its empty state can be tried.
    size_t count = 23 + item->seed % 40;
    // For other items the count lies between 23 and 62.
    if (item->channel == kMovie && item->index == 0) count = 35;
    if (item->channel == kMovie && item->index == 1) count = 0;
    std::vector<uint64_t> seeds(count);
    // Each comment is hashed from the item's id and its own position, so it reads the same
    // whichever page size it is fetched with.
    for (size_t i = 0; i < seeds.size(); ++i) seeds[i] = fnv(item->mid + "#" + std::to_string(i));
    return envelope(page(seeds, queryInt(query, "page", 1), queryInt(query, "pagesize", kDefaultPageSize), "content", [&](uint64_t seed, size_t i) {
        // Newest first: one comment every few hours back from the last.
        const int hoursBack = static_cast<int>(i) * 5;
        // Comments are 5 hours apart, going back from 23:00 on the 28th: number 5 is 25 hours back
        // and falls on the 27th at 22. The modulo keeps the day between 1 and 28.
        const int day = 28 - hoursBack / 24 % 28;
        Value c = Value::object();
        c["ctime"] = "2012-06-" + twoDigits(day) + " " + twoDigits(23 - hoursBack % 24) + ":" + twoDigits(static_cast<int>(seed % 60));
        c["content"] = i % 7 == 3 ? std::string(kCommentTexts[seed % kCommentTexts.size()]) + kLongCommentTail
                                  : kCommentTexts[seed % kCommentTexts.size()];
        c["uhpic"] = baseUrl_ + "/pic/" + DemoPictures::name("avatar", static_cast<unsigned>(seed >> 4));
        c["uname"] = std::string(kNicknames[(seed >> 8) % kNicknames.size()]) + std::to_string(seed % 1000);
        // Stars run from 1 to 5 and the score is twice that, so the two fields always agree.
        const int stars = 1 + static_cast<int>((seed >> 12) % 5);
        c["score"] = std::to_string(stars * 2);
        c["stars"] = std::to_string(stars);
        return c;
    }));
}

// Resolves a play link to the playlist and size of its video. The stream is obtained here because
// the size is only known from it.
std::optional<Value> DemoCatalogue::playUrls(std::string_view hash) const {
    const Playable* p = findPlayable(hash);
    if (!p) return std::nullopt;
    auto stream = video(hash, *p);
    if (!stream) return std::nullopt;
    Value u = Value::object();
    u["url"] = playlistAddress(hash, p->byteRanges ? kByteRangePlaylistName : kPlaylistName);
    u["size"] = stream->totalBytes();
    return envelope(Value::array({std::move(u)}));
}

std::optional<Value> DemoCatalogue::downloadItem(std::string_view hash) const {
    const Playable* p = findPlayable(hash);
    if (!p) return std::nullopt;
    auto stream = video(hash, *p);
    if (!stream) return std::nullopt;
    Value body = Value::object();
    // Built by hand instead of with envelope(), because this answer has urls and attr next to
    // "return" and no "data".
    body["return"] = "succ";
    body["urls"] = Value::array({playlistAddress(hash)});
    body["attr"] = Value::object({{"name", p->name}, {"size", stream->totalBytes()}});
    return body;
}

Value DemoCatalogue::versionCheck(std::string_view clientVersion) const {
    Value v = Value::object();
    // Only a version strictly below the latest is prompted. An equal or newer client gets "none"
    // with an empty address and text.
    const bool older = platform::VersionCompare::less(clientVersion, kLatestVersion);
    v["flag"] = older ? "prompt" : "none";
    v["version"] = kLatestVersion;
    v["url"] = older ? baseUrl_ + "/update/kelvaro-" + kLatestVersion : "";
    v["info"] = older ? "修复了若干问题，提升了播放的流畅度。" : "";
    return v;
}

Value DemoCatalogue::feedbackAddress() const { return envelope(baseUrl_ + "/api/tirn_feedback"); }

std::optional<std::string> DemoCatalogue::playlist(std::string_view hash, std::string_view name) const {
    const Playable* p = findPlayable(hash);
    // Both playlist names are accepted for any known video, whatever its byteRanges flag says; the
    // flag only decides which one is handed out.
    if (!p || (name != kPlaylistName && name != kByteRangePlaylistName)) return std::nullopt;
    auto stream = video(hash, *p);
    if (!stream) return std::nullopt;
    return name == kPlaylistName ? stream->playlist() : stream->byteRangePlaylist();
}

// Maps a requested name to a file in the stream's folder. The name is checked in full before the
// stream is obtained, so only the all-segments name or an existing segment number is ever joined
// to the path.
std::optional<std::filesystem::path> DemoCatalogue::segmentFile(std::string_view hash, std::string_view name) const {
    const Playable* p = findPlayable(hash);
    if (!p) return std::nullopt;
    if (name != DemoVideo::kAllSegmentsName) {
        if (!name.starts_with("seg") || !name.ends_with(".ts")) return std::nullopt;
        // Cuts off "seg" and ".ts", three characters each. The two can't overlap, so a name that
        // passed the check has at least six characters and the length can't wrap below zero.
        std::string_view digits = name.substr(3, name.size() - 6);
        // With 4 segments, "seg0.ts" to "seg3.ts" pass and "seg4.ts" does not. Comparing with
        // to_string turns down other spellings of a valid number, such as "seg01.ts".
        int k = -1;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || k < 0 ||
            k >= p->segments || std::to_string(k) != digits)
            return std::nullopt;
    }
    auto stream = video(hash, *p);
    if (!stream) return std::nullopt;
    return stream->folder / std::string(name);
}

// Tells what should go wrong when a file is served; it doesn't affect segmentFile. An unknown hash
// has no fault.
DemoCatalogue::SegmentFault DemoCatalogue::segmentFault(std::string_view hash, std::string_view name) const {
    const Playable* p = findPlayable(hash);
    if (!p) return SegmentFault::None;
    // Segments count from 0, so the second one is missing while the rest of the movie can be
    // fetched. The other faults apply to each file of the video.
    if (p->fault == SegmentFault::Missing) return name == "seg1.ts" ? SegmentFault::Missing : SegmentFault::None;
    return p->fault;
}

}  // namespace demo
