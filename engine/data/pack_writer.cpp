// Making pack files: entries encoded (stored, LZRW3-A or gzip), sorted, laid out as version 1.03
// (offset table, then each entry's header and data) or 2.10 (the folder blocks depth first,
// then the data blocks in flat-index order).
//
// Names are refused rather than bent: a name that would not fit its field, or two names that the
// reader could not tell apart (they differ only in letter case), stop the build with a message.
#include "engine/data/pack_writer.h"

#include "engine/data/lzrw3.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vx {

namespace {

// One entry as it goes into the pack: the method it ended up with and the bytes written for it,
// which are the input's own bytes while the method is PACK_STORED.
struct Encoded {
    int method;
    std::vector<uint8_t> data;
};

// A folder of the 2.10 tree being built.
struct Node {
    // The folder's own path part; the root keeps an empty name, and only subfolder names are ever
    // written.
    std::string name;
    std::vector<std::unique_ptr<Node>> folders;
    // The index is into the sorted inputs, so it picks both the input and its Encoded entry.
    std::vector<std::pair<std::string, size_t>> files;   // file name, input index
};

// Upper-cases ASCII a to z only; every other byte is kept, so "Sound\a.wav" and "SOUND\A.WAV" fold
// alike but bytes above 127 are compared as they stand.
std::string Folded(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return folded;
}

// Names that fold alike are neither less than the other, so their sorted order is not fixed;
// BuildPack and AddToTree refuse such pairs, which keeps the output the same for the same inputs.
bool FoldedLess(const std::string& a, const std::string& b)
{
    return Folded(a) < Folded(b);
}

// Little-endian: 0x12345678 is written as 78 56 34 12.
void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        out.push_back(uint8_t(value >> (8 * i)));
}

// The name in a zero-padded field of size bytes (the caller has checked that it fits).
void PutName(std::vector<uint8_t>& out, const std::string& name, size_t size)
{
    out.insert(out.end(), name.begin(), name.end());
    // Callers refuse names of size bytes or more, so at least one zero byte always follows the
    // name.
    out.insert(out.end(), size - name.size(), 0);
}

bool Lzrw3(const std::vector<uint8_t>& bytes, std::vector<uint8_t>* data)
{
    // The codec's scratch space; the output is sized to the input plus slack and cut back to what
    // the codec reports written.
    std::vector<uint8_t> work(PACK_WORK_SIZE);
    data->resize(bytes.size() + PACK_COMPRESS_SLACK);
    size_t written = 0;
    if (!PackCodec(PACK_COMPRESS, work.data(), bytes.data(), bytes.size(), data->data(),
                   data->size(), &written))
        return false;
    data->resize(written);
    return true;
}

bool Gzip(const std::vector<uint8_t>& bytes, std::vector<uint8_t>* data)
{
    int length = 0;
    // The int cast holds because BuildPack refuses inputs over INT_MAX bytes; the block comes back
    // from malloc-style memory and is released with free below.
    uint8_t* block = GzipMemory(bytes.data(), int(bytes.size()), &length);
    if (!block)
        return false;
    data->assign(block, block + std::max(length, 0));
    free(block);
    return true;
}

using Compressor = bool (*)(const std::vector<uint8_t>& bytes, std::vector<uint8_t>* data);

// Compresses the input with one method, whose result replaces the encoding so far when that
// method was asked for, or when only the smallest was asked for and it is smaller.
bool TryMethod(const PackInput& input, int method, Compressor compress, const char* methodName,
               bool smallest, Encoded* encoded, std::string* error)
{
    std::vector<uint8_t> data;
    if (!compress(input.bytes, &data)) {
        *error = "cannot compress '" + input.name + "' with " + methodName;
        return false;
    }
    // Strictly smaller only: on a tie the earlier, simpler method stays, so stored 100 bytes
    // against LZRW3-A 100 bytes stays stored.
    if (!smallest || data.size() < encoded->data.size()) {
        encoded->method = method;
        encoded->data.swap(data);
    }
    return true;
}

bool Encode(const PackInput& input, int version, int method, Encoded* encoded,
            std::string* error)
{
    const bool smallest = method == PACK_SMALLEST;
    // Stored is the starting point: it is the answer for PACK_STORED and the bar the compressed
    // forms must beat for PACK_SMALLEST.
    encoded->method = PACK_STORED;
    encoded->data = input.bytes;
    if ((method == PACK_LZRW3 || smallest) &&
        !TryMethod(input, PACK_LZRW3, Lzrw3, "LZRW3-A", smallest, encoded, error))
        return false;
    // A 1.03 pack never tries gzip, so PACK_SMALLEST there chooses between stored and LZRW3-A
    // only.
    if (version == 210 && (method == PACK_GZIP || smallest) &&
        !TryMethod(input, PACK_GZIP, Gzip, "gzip", smallest, encoded, error))
        return false;
    // Compression can grow data, and the entry's stored size goes into a 32-bit field.
    if (encoded->data.size() > UINT32_MAX) {
        *error = "'" + input.name + "' is too large for a pack";
        return false;
    }
    return true;
}

// Puts the input into the tree under its backslash path.
bool AddToTree(Node* root, const std::string& name, size_t index, std::string* error)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // Splits at each backslash: "Sound\foghorn.wav" gives {"Sound", "foghorn.wav"}; a doubled,
    // leading or trailing backslash leaves an empty part, refused below.
    for (size_t cut; (cut = name.find('\\', start)) != std::string::npos; start = cut + 1)
        parts.push_back(name.substr(start, cut - start));
    parts.push_back(name.substr(start));
    for (const std::string& part : parts) {
        if (part.empty()) {
            *error = "'" + name + "' has an empty folder or file name";
            return false;
        }
        // A field of PACK210_NAME_FIELD bytes holds one fewer character so that a zero byte always
        // ends the name.
        if (part.size() >= size_t(PACK210_NAME_FIELD)) {
            *error = "'" + part + "' in '" + name + "' is longer than the " +
                     std::to_string(PACK210_NAME_FIELD - 1) + " characters a 2.10 name holds";
            return false;
        }
    }
    Node* folder = root;
    // Every part but the last is a folder, found or made on the way down.
    for (size_t i = 0; i + 1 < parts.size(); i++) {
        Node* found = nullptr;
        // No break: at most one subfolder can fold alike to the part, since each folder was added
        // here after the same check.
        for (const std::unique_ptr<Node>& sub : folder->folders) {
            if (Folded(sub->name) != Folded(parts[i]))
                continue;
            if (sub->name != parts[i]) {
                *error = "folders '" + sub->name + "' and '" + parts[i] +
                         "' differ only in letter case";
                return false;
            }
            found = sub.get();
        }
        if (!found) {
            folder->folders.push_back(std::make_unique<Node>());
            found = folder->folders.back().get();
            found->name = parts[i];
        }
        folder = found;
    }
    // Only file names are compared with each other here; a file and a subfolder of one folder are
    // checked apart.
    for (const auto& file : folder->files) {
        if (Folded(file.first) == Folded(parts.back())) {
            *error = "'" + name + "' is packed twice (names differ at most in letter case)";
            return false;
        }
    }
    folder->files.push_back({parts.back(), index});
    return true;
}

// Sorts every folder's files and subfolders, then lists the folders depth first (each folder
// before its subfolders) and the files in flat-index order.
void Flatten(Node* node, std::vector<const Node*>* blocks, std::vector<size_t>* order)
{
    // Sorting each folder before listing it is what makes the flat order follow the sorted names,
    // e.g. root files b, a and folder X holding c give blocks root, X and order a, b, c.
    std::sort(node->files.begin(), node->files.end(),
              [](const auto& a, const auto& b) { return FoldedLess(a.first, b.first); });
    std::sort(node->folders.begin(), node->folders.end(),
              [](const auto& a, const auto& b) { return FoldedLess(a->name, b->name); });
    blocks->push_back(node);
    // A file's position in order is its flat index: a folder's files come before those of its
    // subfolders.
    for (const auto& file : node->files)
        order->push_back(file.second);
    for (const std::unique_ptr<Node>& sub : node->folders)
        Flatten(sub.get(), blocks, order);
}

bool Build210(const std::vector<PackInput>& inputs, const std::vector<Encoded>& encoded,
              const std::vector<size_t>& order, const std::vector<const Node*>& blocks,
              std::vector<uint8_t>* pack, std::string* error)
{
    // Each folder block is a header plus one record per subfolder and per file.
    uint64_t treeSize = 0;
    for (const Node* node : blocks)
        treeSize += PACK210_FOLDER_HEADER +
                    uint64_t(PACK210_RECORD) * (node->folders.size() + node->files.size());
    // Data blocks in flat-index order, each at the offset its record will give.
    std::vector<uint32_t> offsetOf(inputs.size());
    // 20 bytes come first: the 8-byte magic and the three 32-bit fields written right after it.
    uint64_t at = 20 + treeSize;
    for (size_t index : order) {
        // Checked before each offset is taken, so every offset handed to a record fits 32 bits;
        // the check after the loop covers the pack's end.
        if (at > UINT32_MAX) {
            *error = "the pack would exceed 4 GiB";
            return false;
        }
        offsetOf[index] = uint32_t(at);
        // Each data block header must take PACK210_BLOCK_HEADER bytes, as the writing loop below
        // does, or the offsets stop matching.
        at += PACK210_BLOCK_HEADER + encoded[index].data.size();
    }
    if (at > UINT32_MAX) {
        *error = "the pack would exceed 4 GiB";
        return false;
    }

    pack->clear();
    pack->reserve(size_t(at));
    pack->insert(pack->end(), {'V', 'X', 'P', 'F', '2', '.', '1', '0'});
    Put32(*pack, 0);
    Put32(*pack, 0);
    Put32(*pack, uint32_t(inputs.size()));
    for (const Node* node : blocks) {
        Put32(*pack, 0);
        Put32(*pack, uint32_t(node->folders.size()));
        Put32(*pack, uint32_t(node->files.size()));
        for (const std::unique_ptr<Node>& sub : node->folders) {
            PutName(*pack, sub->name, PACK210_NAME_FIELD);
            // A subfolder record's 32-bit field is written as 0; the folder blocks follow in
            // Flatten's depth-first order.
            Put32(*pack, 0);
        }
        for (const auto& file : node->files) {
            PutName(*pack, file.first, PACK210_NAME_FIELD);
            Put32(*pack, offsetOf[file.second]);
        }
    }
    for (size_t index : order) {
        // Original size, then stored size, then the one-byte method: the reverse of the 1.03 order
        // of the two sizes.
        Put32(*pack, uint32_t(inputs[index].bytes.size()));
        Put32(*pack, uint32_t(encoded[index].data.size()));
        pack->push_back(uint8_t(encoded[index].method));
        pack->insert(pack->end(), encoded[index].data.begin(), encoded[index].data.end());
    }
    return true;
}

bool Build103(const std::vector<PackInput>& inputs, const std::vector<Encoded>& encoded,
              std::vector<uint8_t>* pack, std::string* error)
{
    // 8-byte magic and the 4-byte entry count, then one 32-bit offset per entry.
    uint64_t at = 12 + 4 * uint64_t(inputs.size());
    std::vector<uint32_t> offsets;
    for (const Encoded& entry : encoded) {
        if (at > UINT32_MAX) {
            *error = "the pack would exceed 4 GiB";
            return false;
        }
        offsets.push_back(uint32_t(at));
        at += PACK103_ENTRY_HEADER + entry.data.size();
    }
    if (at > UINT32_MAX) {
        *error = "the pack would exceed 4 GiB";
        return false;
    }

    pack->clear();
    pack->reserve(size_t(at));
    pack->insert(pack->end(), {'V', 'X', 'P', 'F', '1', '.', '0', '3'});
    Put32(*pack, uint32_t(inputs.size()));
    for (uint32_t offset : offsets)
        Put32(*pack, offset);
    for (size_t i = 0; i < inputs.size(); i++) {
        PutName(*pack, inputs[i].name, PACK103_NAME_FIELD);
        // In 1.03 the stored size comes before the original size, and the method takes a full
        // 32-bit field.
        Put32(*pack, uint32_t(encoded[i].data.size()));
        Put32(*pack, uint32_t(inputs[i].bytes.size()));
        Put32(*pack, uint32_t(encoded[i].method));
        pack->insert(pack->end(), encoded[i].data.begin(), encoded[i].data.end());
    }
    return true;
}

}  // namespace

bool BuildPack(int version, int method, std::vector<PackInput> inputs,
               std::vector<uint8_t>* pack, std::string* error)
{
    // Cleared first so that every failure leaves an empty pack.
    pack->clear();
    if (version != 103 && version != 210) {
        *error = "a pack is version 1.03 or 2.10";
        return false;
    }
    if (method < PACK_SMALLEST || method > PACK_GZIP) {
        *error = "unknown storage method " + std::to_string(method);
        return false;
    }
    if (method == PACK_GZIP && version == 103) {
        *error = "gzip entries need a version 2.10 pack";
        return false;
    }
    for (const PackInput& input : inputs) {
        // A zero byte would end the name early in its zero-padded field.
        if (input.name.find('\0') != std::string::npos) {
            *error = "a name holds a zero byte";
            return false;
        }
        // Sizes go through int on the way to the gzip call and the loaders.
        if (input.bytes.size() > size_t(INT_MAX)) {
            *error = "'" + input.name + "' is larger than 2 GiB";
            return false;
        }
    }

    // inputs is the function's own copy, so sorting leaves the caller's order alone; the sorted
    // order is the 1.03 entry order and the index space of the 2.10 tree.
    std::sort(inputs.begin(), inputs.end(),
              [](const PackInput& a, const PackInput& b) { return FoldedLess(a.name, b.name); });
    Node root;
    std::vector<const Node*> blocks;
    std::vector<size_t> order;
    if (version == 103) {
        // The count is written as a 32-bit field, and INT_MAX bounds it there.
        if (inputs.size() > size_t(INT_MAX)) {
            *error = "too many entries for a 1.03 pack";
            return false;
        }
        for (size_t i = 0; i < inputs.size(); i++) {
            const std::string& name = inputs[i].name;
            if (name.empty() || name.size() >= size_t(PACK103_NAME_FIELD)) {
                *error = "'" + name + "' does not fit a 1.03 name (1 to " +
                         std::to_string(PACK103_NAME_FIELD - 1) + " characters)";
                return false;
            }
            // After the folded sort, names that fold alike are neighbours, so comparing each with
            // the one before finds every clash.
            if (i > 0 && Folded(name) == Folded(inputs[i - 1].name)) {
                *error = "'" + inputs[i - 1].name + "' and '" + name +
                         "' differ at most in letter case";
                return false;
            }
        }
    } else {
        for (size_t i = 0; i < inputs.size(); i++)
            if (!AddToTree(&root, inputs[i].name, i, error))
                return false;
        Flatten(&root, &blocks, &order);
    }

    // Names are all checked before any entry is compressed, so a bad name fails without the
    // compression work.
    std::vector<Encoded> encoded(inputs.size());
    for (size_t i = 0; i < inputs.size(); i++)
        if (!Encode(inputs[i], version, method, &encoded[i], error))
            return false;
    bool built = version == 103 ? Build103(inputs, encoded, pack, error)
                                : Build210(inputs, encoded, order, blocks, pack, error);
    if (!built)
        pack->clear();
    return built;
}

}  // namespace vx
