// What a folder holds of a run's names.

#include "listing.hpp"

#include <algorithm>

std::uint8_t PairTable::bit(Side side, NameKind kind)
{
    return static_cast<std::uint8_t>(
        1u << ((side == Side::output ? 2 : 0) + (kind == NameKind::new_name ? 1 : 0)));
}

PairNames PairTable::decoded(std::uint8_t bits)
{
    const auto names = [bits](Side side) {
        return NamesThere{(bits & bit(side, NameKind::old_name)) != 0,
                          (bits & bit(side, NameKind::new_name)) != 0};
    };
    return PairNames{names(Side::input), names(Side::output)};
}

std::uint8_t PairTable::bits_in_table(PairNumber pair) const
{
    return static_cast<std::uint8_t>(table_[static_cast<std::size_t>(pair / 2)] >> (pair % 2 * 4) &
                                     0x0F);
}

void PairTable::put_in_table(PairNumber pair, std::uint8_t bits)
{
    const auto at = static_cast<std::size_t>(pair / 2);
    if (at >= table_.size()) {
        table_.resize(at + 1);
    }
    table_[at] |= static_cast<std::uint8_t>(bits << (pair % 2 * 4));
}

// The names placed at a time: few enough to stay in the processor's
// nearest caches. Placing each name as it came, in paired runs of the whole
// program at 1,000,000 finished pairs, took 1.18 times as long (median of
// the paired ratios) as placing them in batches with the table fetched
// ahead: its table, larger than the nearer caches, was cold after each
// piece the kernel read.
constexpr std::size_t names_a_batch = 4096;

void PairTable::add(RunFile file, NameKind kind)
{
    ++names_;
    latest_.push_back(file.pair << 4 | bit(file.side, kind));
    if (latest_.size() == names_a_batch) {
        place_latest();
    }
}

// Puts a pair in the table where it is below fits, the table's room for
// the names known so far, and otherwise above it.
void PairTable::place(PairNumber pair, std::uint8_t bits, std::uint64_t fits)
{
    if (pair < fits) {
        put_in_table(pair, bits);
    } else {
        above_.emplace_back(pair, bits);
    }
}

void PairTable::place_latest()
{
    // A pair above the room for the names added so far may lie beyond the
    // table's end: it waits until every name is known.
    const std::uint64_t fits = room(names_);
    // A table larger than the processor's nearer caches is asked for a few
    // names ahead, so that its memory is on its way while the names before
    // are placed.
    constexpr std::size_t ahead = 12;
    constexpr std::size_t cached = 1 << 18;
    for (std::size_t at = 0; at < latest_.size(); ++at) {
        if (at + ahead < latest_.size() && table_.size() > cached) {
            const std::uint64_t later = latest_[at + ahead] >> 5;
            __builtin_prefetch(table_.data() + std::min<std::uint64_t>(later, table_.size() - 1),
                               1);
        }
        place(latest_[at] >> 4, static_cast<std::uint8_t>(latest_[at] & 0x0F), fits);
    }
    latest_.clear();
}

void PairTable::finish()
{
    place_latest();
    const std::uint64_t fits = room(names_);
    std::vector<std::pair<PairNumber, std::uint8_t>> waiting;
    waiting.swap(above_);
    for (const auto& [pair, bits] : waiting) {
        place(pair, bits, fits);
    }
    // One entry a pair, in rising order.
    std::sort(above_.begin(), above_.end());
    std::vector<std::pair<PairNumber, std::uint8_t>> merged;
    for (const auto& entry : above_) {
        if (!merged.empty() && merged.back().first == entry.first) {
            merged.back().second |= entry.second;
        } else {
            merged.push_back(entry);
        }
    }
    above_.swap(merged);
}

PairNames PairTable::names_of(PairNumber pair) const
{
    if (pair / 2 < table_.size()) {
        return decoded(bits_in_table(pair));
    }
    const auto entry = std::lower_bound(
        above_.begin(), above_.end(), pair,
        [](const std::pair<PairNumber, std::uint8_t>& e, PairNumber p) { return e.first < p; });
    return entry != above_.end() && entry->first == pair ? decoded(entry->second) : PairNames{};
}

FolderListing read_listing(const Interpreter& interpreter, Direction direction)
{
    FolderListing listing;
    listing.direction = direction;
    const bool ignore_case = interpreter.names_ignore_case;
    const bool back = direction == Direction::back;
    listing.error = interpreter.list_folder([&listing, ignore_case, back](NameBatch names) {
        listing.entries += names.count;
        for (const std::string_view name : names) {
            // Most names of a run's folder are written exactly as the run
            // writes them, which the inline reader takes at little cost.
            RunName found;
            if (!read_exact_run_name(name, found) && !parse_run_name(name, ignore_case, found) &&
                !(back && parse_new_name_near_miss(name, ignore_case, found))) {
                continue;
            }
            if (found.spelling == Spelling::exact) {
                // Going back, a file's new name is the one it has before.
                listing.pairs.add(found.file, back == (found.kind == NameKind::new_name)
                                                  ? NameKind::old_name
                                                  : NameKind::new_name);
            } else if (back == (found.kind == NameKind::new_name)) {
                listing.near_misses.emplace(std::make_pair(found.file.pair, found.file.side),
                                            NearMiss{std::string(name), found.spelling});
            }
        }
    });
    listing.pairs.finish();
    return listing;
}

NamesThere names_there(const FolderListing& listing, RunFile file)
{
    return listing.pairs.names_of(file.pair).of(file.side);
}

const NearMiss* near_miss_of(const FolderListing& listing, RunFile file)
{
    const auto near = listing.near_misses.find({file.pair, file.side});
    return near == listing.near_misses.end() ? nullptr : &near->second;
}

std::vector<std::string> subfolders_with_run_names(const Interpreter& interpreter, std::size_t most)
{
    std::vector<std::string> found;
    if (!interpreter.list_subfolders || !interpreter.list_subfolder) {
        return found;
    }
    std::vector<std::string> subfolders = interpreter.list_subfolders();
    std::sort(subfolders.begin(), subfolders.end());
    for (const std::string& subfolder : subfolders) {
        if (found.size() == most) {
            break;
        }
        bool holds = false;
        const int error =
            interpreter.list_subfolder(subfolder.c_str(), [&holds, &interpreter](NameBatch names) {
                for (const std::string_view name : names) {
                    RunName run;
                    holds = holds || (parse_run_name(name, interpreter.names_ignore_case, run) &&
                                      run.spelling == Spelling::exact);
                }
            });
        if (error == 0 && holds) {
            found.push_back(subfolder);
        }
    }
    return found;
}
