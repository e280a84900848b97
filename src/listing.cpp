// What a folder holds of a run's names.

#include "listing.hpp"

#include <algorithm>

// Names are placed a batch at a time. Placing each name as it came took a
// folder of 1,000,000 finished pairs 1.074 times as long (median of paired
// runs of the whole program, 36 ms more in the program itself): its table,
// larger than the nearer caches, was cold after each piece the kernel read.
// A batch grows with the table, to half as many names as the table has
// bytes, so that each line of a large table is fetched for some thirty
// names, not for one: at 1,000,000 finished pairs the program's own time
// went from some 90 ms to 64 ms, against batches of 4,096 names.
void PairTable::place_latest()
{
    names_ += latest_.size();
    // A pair above the room for the names added so far may lie beyond the
    // table's end: it waits until every name is known.
    place(latest_, room(names_));
    latest_.clear();
    batch_ = std::max(least_batch, table_.size() / 2);
}

// Puts each of names in the table where its pair is below fits, the
// table's room for the names known so far; the others wait.
void PairTable::place(const std::vector<std::uint64_t>& names, std::uint64_t fits)
{
    // The table's bytes are written through a pointer of its own, so that
    // their writes are not taken to change the vectors' own pointers.
    std::uint8_t* table = table_.data();
    std::size_t size = table_.size();
    const std::uint64_t* const placed = names.data();
    const std::size_t count = names.size();
    for (std::size_t at = 0; at < count; ++at) {
        const std::uint64_t name = placed[at];
        const PairNumber pair = name >> 4;
        if (pair >= fits) {
            waiting_.push_back(name);
            continue;
        }
        const auto byte = static_cast<std::size_t>(pair / 2);
        if (byte >= size) {
            table_.resize(byte + 1);
            table = table_.data();
            size = table_.size();
        }
        table[byte] |= static_cast<std::uint8_t>((name & 0x0F) << (pair % 2 * 4));
    }
}

void PairTable::finish(std::uint64_t late_names)
{
    place_latest();
    names_ += late_names;
    // Every name is known: what still does not fit is above the table.
    std::vector<std::uint64_t> waited;
    waited.swap(waiting_);
    place(waited, room(names_));
    // One entry a pair, in rising order: a name's word sorts by its pair.
    std::sort(waiting_.begin(), waiting_.end());
    for (const std::uint64_t name : waiting_) {
        const PairNumber pair = name >> 4;
        const auto bits = static_cast<std::uint8_t>(name & 0x0F);
        if (!above_.empty() && above_.back().first == pair) {
            above_.back().second |= bits;
        } else {
            above_.emplace_back(pair, bits);
        }
    }
    waiting_ = std::vector<std::uint64_t>();
}

void PairTable::add_late(RunFile file, NameKind kind)
{
    const std::uint8_t bits = bit(file.side, kind);
    const auto byte = static_cast<std::size_t>(file.pair / 2);
    if (byte < table_.size() || file.pair < room(names_)) {
        if (byte >= table_.size()) {
            table_.resize(byte + 1);
        }
        table_[byte] |= static_cast<std::uint8_t>(bits << (file.pair % 2 * 4));
        return;
    }
    const auto entry = std::lower_bound(
        above_.begin(), above_.end(), file.pair,
        [](const std::pair<PairNumber, std::uint8_t>& e, PairNumber p) { return e.first < p; });
    if (entry != above_.end() && entry->first == file.pair) {
        entry->second |= bits;
    } else {
        above_.insert(entry, {file.pair, bits});
    }
}

PairNames PairTable::names_of(PairNumber pair) const
{
    if (pair / 2 < table_.size()) {
        return decoded(table_[static_cast<std::size_t>(pair / 2)] >> (pair % 2 * 4) & 0x0F);
    }
    const auto entry = std::lower_bound(
        above_.begin(), above_.end(), pair,
        [](const std::pair<PairNumber, std::uint8_t>& e, PairNumber p) { return e.first < p; });
    return entry != above_.end() && entry->first == pair ? decoded(entry->second) : PairNames{};
}

bool spelt_with_zeros(std::string_view name, RunFile file, bool ignore_case)
{
    const std::size_t zeros = leading_zeros_of(name, file);
    if (zeros == 0 || zeros > most_digits) {
        return false;
    }
    file.zeros = static_cast<std::uint8_t>(zeros);
    char spelt[name_room];
    const std::size_t length = write_name(spelt, file, NameKind::old_name);
    if (length != name.size()) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const char a = name[i];
        const char b = spelt[i];
        if (a != b && !(ignore_case && (a | 0x20) == b)) {
            return false;
        }
    }
    return true;
}

namespace {

// The old names that wait until the folder is read to be taken as their
// files' (a layout's, or one spelt with leading zeros), since a file may be
// there under two spellings: each with its file, its zeros and answer
// extension as read, and its text, kept in one buffer for them all. In a
// layout's folder every old name waits, so they are kept flat and sorted
// once, by file, at the end: a map of each file's spellings, a node and a
// vector for every name, took the preview of 100,000 Polygon pairs from
// 50 ms (the plain layout's) to 230, its lookups in the folder's order as
// if at random; kept so, it takes 68.
struct WaitingName {
    PairNumber pair;
    Side side;
    std::uint8_t zeros;
    bool other_answer;
    // A waiting name has at most most_digits digits and its extension.
    std::uint8_t length;
    std::size_t at;
};

struct WaitingNames {
    std::vector<WaitingName> names;
    std::string text;

    void add(RunFile file, std::string_view name)
    {
        names.push_back(WaitingName{file.pair, file.side, file.zeros, file.other_answer,
                                    static_cast<std::uint8_t>(name.size()), text.size()});
        text.append(name);
    }
    std::string_view text_of(const WaitingName& name) const
    {
        return std::string_view(text).substr(name.at, name.length);
    }
};

// Takes the names that waited (by pair and side, as the folder holds them)
// as their files' old names, once the table is finished: each where its
// file has no other old name, the others as ambiguous, named in the order
// of their names (the exact old name first where it is in the table). A
// near miss of a file so taken stays one: it is still only like its name.
void take_padded_names(FolderListing& listing, WaitingNames& waiting)
{
    const Layout layout = listing.reading.layout;
    std::vector<WaitingName>& names = waiting.names;
    std::sort(names.begin(), names.end(), [&waiting](const WaitingName& a, const WaitingName& b) {
        if (a.pair != b.pair || a.side != b.side) {
            return a.pair < b.pair || (a.pair == b.pair && a.side < b.side);
        }
        return waiting.text_of(a) < waiting.text_of(b);
    });
    for (std::size_t first = 0, end = 0; first < names.size(); first = end) {
        const WaitingName& name = names[first];
        end = first + 1;
        while (end < names.size() && names[end].pair == name.pair && names[end].side == name.side) {
            ++end;
        }
        RunFile file{name.pair, name.side};
        file.layout = layout;
        const std::pair<PairNumber, Side> key{file.pair, file.side};
        const bool old_in_table = listing.pairs.names_of(file.pair).of(file.side).old_name;
        if (end - first > 1 || old_in_table) {
            ++listing.ambiguous;
            if (listing.ambiguous_first.size() < 3) {
                std::vector<std::string> spelt;
                if (old_in_table) {
                    spelt.push_back(old_name(file));
                }
                for (std::size_t at = first; at < end; ++at) {
                    spelt.emplace_back(waiting.text_of(names[at]));
                }
                listing.ambiguous_first.emplace_back(file, std::move(spelt));
            }
            continue;
        }
        listing.pairs.add_late(file, NameKind::old_name);
        // The files come in rising order: each is placed at the maps' ends.
        if (layout != Layout::plain) {
            if (name.zeros != 0) {
                listing.padded.emplace_hint(listing.padded.end(), key, name.zeros);
            }
            if (name.other_answer) {
                listing.other_answers.emplace_hint(listing.other_answers.end(), key.first);
            }
            continue;
        }
        listing.padded.emplace_hint(
            listing.padded.end(), key,
            static_cast<std::uint8_t>(leading_zeros_of(waiting.text_of(name), file)));
    }
}

// Reads name as a name of a run whose old names are spelt in layout: a new
// name (.K.in), or, going back, a near miss of one, as the plain layout
// reads them; otherwise an old name of the layout.
bool read_layout_name(std::string_view name, Layout layout, bool ignore_case, bool back,
                      RunName& found)
{
    if (!name.empty() && name[0] == '.') {
        return (parse_run_name(name, ignore_case, found) && found.kind == NameKind::new_name) ||
               (back && parse_new_name_near_miss(name, ignore_case, found));
    }
    return parse_layout_old_name(name, layout, ignore_case, found);
}

// Notes a name the reading does not take that another way of spelling old
// names may: one that starts with a digit (a layout's K, K.in) or with the
// plain names' first letters (sample.in, test2.in), in any case.
void note_other_spelling(FolderListing& listing, std::string_view name)
{
    if (name.empty()) {
        return;
    }
    const char first = name[0];
    const char lower = static_cast<char>(first | 0x20);
    listing.other_spellings_seen = listing.other_spellings_seen || (first >= '0' && first <= '9') ||
                                   lower == 's' || lower == 't';
}

// Keeps near as a near miss of its file, after those of the file whose
// names sort before its own.
void add_near_miss(FolderListing& listing, RunFile file, NearMiss near)
{
    const std::pair<PairNumber, Side> key{file.pair, file.side};
    auto at = listing.near_misses.lower_bound(key);
    while (at != listing.near_misses.end() && at->first == key && at->second.name < near.name) {
        ++at;
    }
    listing.near_misses.emplace_hint(at, key, std::move(near));
}

} // namespace

FolderListing read_listing(const Interpreter& interpreter, const Reading& reading)
{
    WaitingNames spellings;
    FolderListing listing;
    listing.reading = reading;
    const bool ignore_case = interpreter.names_ignore_case;
    const bool back = reading.direction == Direction::back;
    const bool types = reading.types;
    // With types, a name (text) of file that is not a regular file is noted
    // with what it is: its type as the reading gives it, or looked at where
    // it gives none. A link under a name before the run is renamed as any
    // entry; a folder is no file to rename.
    const auto note_type = [&listing, &interpreter, types](NameKind kind, RunFile file,
                                                           std::string_view text, EntryType type) {
        if (!types) {
            return;
        }
        if (type == EntryType::unknown && interpreter.entry_type) {
            type = interpreter.entry_type(std::string(text).c_str());
        }
        if (kind == NameKind::new_name ? type != EntryType::file : type == EntryType::folder) {
            (kind == NameKind::new_name ? listing.new_names_not_files
                                        : listing.old_names_not_files)[{file.pair, file.side}] =
                type;
        }
    };
    // Going back, a file's new name is the one it has before.
    const auto add = [&listing, back, note_type](const RunName& name, std::string_view text,
                                                 EntryType type) {
        const NameKind kind =
            back == (name.kind == NameKind::new_name) ? NameKind::old_name : NameKind::new_name;
        listing.pairs.add(name.file, kind);
        note_type(kind, name.file, text, type);
    };
    const bool take_zeros = reading.zeros && !back;
    listing.error =
        interpreter.list_folder([&listing, &spellings, ignore_case, back, take_zeros, add,
                                 note_type, layout = reading.layout](NameBatch names) {
            listing.entries += names.count;
            for (const std::string_view& name : names) {
                const EntryType type = names.types != nullptr ? names.types[&name - names.begin()]
                                                              : EntryType::unknown;
                RunName found;
                if (layout != Layout::plain) {
                    if (!read_layout_name(name, layout, ignore_case, back, found)) {
                        note_other_spelling(listing, name);
                        continue;
                    }
                    if (found.kind == NameKind::old_name && back &&
                        (found.spelling != Spelling::exact || found.file.other_answer)) {
                        // The undo gives a layout's names back as K.in and
                        // K.out: another spelling is not the name it gives,
                        // though a file of the run has it.
                        listing.old_names_unlike_the_undos = listing.old_names_unlike_the_undos ||
                                                             found.spelling != Spelling::other_case;
                        continue;
                    }
                    if (found.kind == NameKind::old_name && !back &&
                        found.spelling != Spelling::other_case) {
                        // Every old name of a layout waits for the others
                        // of its file: two spellings of one are refused.
                        spellings.add(found.file, name);
                        note_type(NameKind::old_name, found.file, name, type);
                        continue;
                    }
                } else if (!parse_run_name(name, ignore_case, found) &&
                           !(back && parse_new_name_near_miss(name, ignore_case, found))) {
                    note_other_spelling(listing, name);
                    continue;
                }
                if (found.spelling == Spelling::exact) {
                    add(found, name, type);
                } else if (take_zeros && found.spelling == Spelling::leading_zeros &&
                           spelt_with_zeros(name, found.file, ignore_case)) {
                    spellings.add(found.file, name);
                    note_type(NameKind::old_name, found.file, name, type);
                } else if (back == (found.kind == NameKind::new_name)) {
                    const bool zeros_take_it = !back && found.spelling == Spelling::leading_zeros &&
                                               spelt_with_zeros(name, found.file, ignore_case);
                    add_near_miss(listing, found.file,
                                  NearMiss{std::string(name), found.spelling, zeros_take_it});
                } else if (back && found.spelling == Spelling::leading_zeros) {
                    listing.old_names_unlike_the_undos = true;
                }
            }
        });
    // The names that waited are counted in: their pairs are then placed in
    // the table, not in the sorted list above it, as the others' are.
    listing.pairs.finish(spellings.names.size());
    take_padded_names(listing, spellings);
    return listing;
}

namespace {

// True where every pair from 1 to the highest with any of its names in the
// listing has both its files there, under either name.
bool every_pair_whole(const FolderListing& listing)
{
    PairNumber expected = 1;
    bool whole = true;
    listing.pairs.for_each([&expected, &whole](PairNumber pair, const PairNames& names) {
        whole = whole && pair == expected && (names.input.old_name || names.input.new_name) &&
                (names.output.old_name || names.output.new_name);
        expected = pair + 1;
    });
    return whole;
}

// Every pair of a listing with any of its names there, in rising order.
std::vector<std::pair<PairNumber, PairNames>> pairs_of(const FolderListing& listing)
{
    std::vector<std::pair<PairNumber, PairNames>> pairs;
    listing.pairs.for_each(
        [&pairs](PairNumber pair, const PairNames& names) { pairs.emplace_back(pair, names); });
    return pairs;
}

// True where two readings found the same names of the run: the folder did
// not change between them, as far as the run goes.
bool same_run_names(const FolderListing& a, const FolderListing& b)
{
    const auto pairs_a = pairs_of(a);
    const auto pairs_b = pairs_of(b);
    const auto same_pair = [](const std::pair<PairNumber, PairNames>& x,
                              const std::pair<PairNumber, PairNames>& y) {
        return x.first == y.first && x.second.input == y.second.input &&
               x.second.output == y.second.output;
    };
    const auto same_near_miss = [](const auto& x, const auto& y) {
        return x.first == y.first && x.second.name == y.second.name;
    };
    return std::equal(pairs_a.begin(), pairs_a.end(), pairs_b.begin(), pairs_b.end(), same_pair) &&
           std::equal(a.near_misses.begin(), a.near_misses.end(), b.near_misses.begin(),
                      b.near_misses.end(), same_near_miss) &&
           a.padded == b.padded && a.other_answers == b.other_answers && a.ambiguous == b.ambiguous;
}

// Gives latest each file that it holds under neither name, under the names
// earlier holds it with.
void take_missed_files(FolderListing& latest, const FolderListing& earlier)
{
    earlier.pairs.for_each([&latest, &earlier](PairNumber pair, const PairNames& names) {
        for (const Side side : {Side::input, Side::output}) {
            const RunFile file{pair, side};
            const NamesThere seen = names.of(side);
            const NamesThere now = names_there(latest, file);
            if (now.old_name || now.new_name) {
                continue;
            }
            if (seen.old_name) {
                latest.pairs.add_late(file, NameKind::old_name);
                const auto padded = earlier.padded.find({pair, side});
                if (padded != earlier.padded.end()) {
                    latest.padded.insert(*padded);
                }
                if (side == Side::output && earlier.other_answers.count(pair) != 0) {
                    latest.other_answers.insert(pair);
                }
            }
            if (seen.new_name) {
                latest.pairs.add_late(file, NameKind::new_name);
            }
        }
    });
}

} // namespace

FolderListing read_settled_listing(const Interpreter& interpreter, const Reading& reading)
{
    FolderListing latest = read_listing(interpreter, reading);
    if (latest.error != 0 || every_pair_whole(latest)) {
        return latest;
    }
    FolderListing taken = latest;
    for (int readings = 1; readings < most_readings; ++readings) {
        FolderListing again = read_listing(interpreter, reading);
        if (again.error != 0 || same_run_names(again, latest)) {
            return again;
        }
        latest = again;
        take_missed_files(again, taken);
        taken = std::move(again);
        if (every_pair_whole(taken)) {
            break;
        }
    }
    return taken;
}

NamesThere names_there(const FolderListing& listing, RunFile file)
{
    return listing.pairs.names_of(file.pair).of(file.side);
}

const NearMiss* near_miss_of(const FolderListing& listing, RunFile file)
{
    const std::pair<PairNumber, Side> key{file.pair, file.side};
    const auto near = listing.near_misses.lower_bound(key);
    return near == listing.near_misses.end() || near->first != key ? nullptr : &near->second;
}

namespace {

// True where name is a new name of the run, or an old name as layout
// spells it (exactly, or, in a layout whose numbers may be padded, with
// zeros), as sought says which count.
bool is_run_name_in(std::string_view name, Layout layout, bool ignore_case, NamesSought sought)
{
    RunName run;
    if (parse_run_name(name, ignore_case, run) && run.spelling == Spelling::exact &&
        (run.kind == NameKind::new_name
             ? sought != NamesSought::old_names
             : sought != NamesSought::new_names && layout == Layout::plain)) {
        return true;
    }
    return sought != NamesSought::new_names && layout != Layout::plain &&
           parse_layout_old_name(name, layout, ignore_case, run) &&
           run.spelling != Spelling::other_case;
}

// True where name is a new name of the run, or an old name in layout, or
// in any layout where none is given, as sought says which count.
bool is_run_name_of(std::string_view name, std::optional<Layout> layout, bool ignore_case,
                    NamesSought sought)
{
    if (layout) {
        return is_run_name_in(name, *layout, ignore_case, sought);
    }
    if (is_run_name_in(name, Layout::plain, ignore_case, sought)) {
        return true;
    }
    for (const LayoutRow* row = layouts_begin(); row != layouts_end(); ++row) {
        if (is_run_name_in(name, row->layout, ignore_case, sought)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<std::string> subfolders_with_run_names(const Interpreter& interpreter,
                                                   std::optional<Layout> layout, NamesSought sought)
{
    std::vector<std::string> found;
    if (!interpreter.list_subfolders || !interpreter.list_subfolder) {
        return found;
    }
    std::vector<std::string> subfolders = interpreter.list_subfolders();
    std::sort(subfolders.begin(), subfolders.end());
    for (const std::string& subfolder : subfolders) {
        bool holds = false;
        const int error = interpreter.list_subfolder(subfolder.c_str(), [&](NameBatch names) {
            for (const std::string_view name : names) {
                holds =
                    holds || is_run_name_of(name, layout, interpreter.names_ignore_case, sought);
            }
        });
        if (error == 0 && holds) {
            found.push_back(subfolder);
        }
    }
    return found;
}
