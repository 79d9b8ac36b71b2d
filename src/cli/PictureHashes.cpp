#include "PictureHashes.h"

#include "Batch.h"
#include "Console.h"
#include "DHash.h"
#include "DecodeBudget.h"
#include "Sha256.h"
#include "platform/IconHandle.h"

#include <QHash>

#include <exception>
#include <mutex>

namespace emblo {

namespace {

    // Pictures recur: a file holds one picture in several groups, and programs carry the
    // same icons. Difference hashes are kept by the picture's SHA-256, so that a run
    // decodes each distinct picture once; the workers share them. A picture that did not
    // decode is kept as such (nullopt); one whose decoding the budget stopped is not kept.
    class KnownHashes {
    public:
        std::optional<std::optional<uint64_t>> find(const QByteArray& sha256)
        {
            const std::lock_guard lock(lock_);
            const auto found = hashes_.constFind(sha256);
            if (found == hashes_.cend())
                return std::nullopt;
            return *found;
        }

        void add(const QByteArray& sha256, std::optional<uint64_t> hash)
        {
            const std::lock_guard lock(lock_);
            if (hashes_.size() >= kMost)
                hashes_.clear(); // bounded: a run of millions of pictures starts over
            hashes_.insert(sha256, hash);
        }

    private:
        static constexpr qsizetype kMost = 32768;
        std::mutex lock_;
        QHash<QByteArray, std::optional<uint64_t>> hashes_;
    };

    KnownHashes& knownHashes()
    {
        static KnownHashes known;
        return known;
    }

    // Pictures are read, digested and decoded a run at a time: the pictures of a run in
    // a few reads where they lie together, as a module keeps them, and no more of their
    // bytes held at once than a run's.
    constexpr uint64_t kRunBytes = 4 << 20;

    struct Digest {
        QByteArray bytes; // empty when the picture could not be read
        QString problem;
    };

    // The pictures' bytes, read together; where one cannot be had, each is read alone so
    // that each picture that cannot be read says so and the others are still hashed.
    std::vector<std::optional<QByteArray>> bytesOf(
        std::span<const TIconImage* const> run, std::vector<Digest>& digests)
    {
        std::vector<std::optional<QByteArray>> bytes(run.size());
        try {
            std::vector<QByteArray> together = TIconImage::DataOf(run);
            for (size_t i = 0; i < run.size(); ++i)
                bytes[i] = std::move(together[i]);
            return bytes;
        } catch (const std::exception&) {
            // One of them cannot be had: each is read alone below, to say which.
        }
        for (size_t i = 0; i < run.size(); ++i) {
            try {
                bytes[i] = run[i]->Data();
            } catch (const std::exception& error) {
                digests[i].problem = messageOf(error);
            }
        }
        return bytes;
    }

    std::vector<Digest> digestsOf(
        const std::vector<std::optional<QByteArray>>& bytes, std::vector<Digest> digests)
    {
        shareWork(bytes.size(), [&](size_t i) {
            try {
                if (bytes[i])
                    digests[i].bytes = sha256(*bytes[i]);
            } catch (const std::exception& error) {
                digests[i].problem = messageOf(error);
            }
        });
        return digests;
    }

    // Which pictures to decode: neither known from before nor repeated earlier in the
    // file, in order, while the budget lasts. Every other picture takes its hash from one
    // of them or from what is known (copyOf: the picture it repeats; -1: none).
    class Planner {
    public:
        Planner(const QString& path, uint64_t fileSize, size_t pictures)
            : copyOf(pictures, -1)
            , path_(path)
        {
            budget_.addInput(fileSize);
        }

        // The run's pictures to decode, by their place in the run, which starts at `first`.
        std::vector<size_t> plan(std::span<const TIconImage* const> run, size_t first,
            const std::vector<Digest>& digests, std::vector<PictureHashes>& hashes, QStringList& problems)
        {
            std::vector<size_t> toDecode;
            for (size_t k = 0; k < run.size(); ++k) {
                const size_t i = first + k;
                if (!digests[k].problem.isEmpty()) {
                    problems << digests[k].problem;
                    continue;
                }
                hashes[i].sha256 = QString::fromLatin1(digests[k].bytes.toHex());
                if (const auto known = knownHashes().find(digests[k].bytes)) {
                    hashes[i].decoded = true;
                    hashes[i].dhash = *known;
                } else if (const auto earlier = firstOf_.constFind(digests[k].bytes);
                           earlier != firstOf_.cend()) {
                    copyOf[i] = std::ptrdiff_t(*earlier);
                } else if (!budgetSpent_) {
                    try {
                        budget_.charge(*run[k], path_);
                        firstOf_.insert(digests[k].bytes, i);
                        toDecode.push_back(k);
                    } catch (const EDecodeBudget& error) {
                        problems << error.message(); // said once; the other fields are still given
                        budgetSpent_ = true;
                    }
                }
            }
            return toDecode;
        }

        std::vector<std::ptrdiff_t> copyOf;

    private:
        const QString& path_;
        DecodeBudget budget_;
        bool budgetSpent_ = false;
        QHash<QByteArray, size_t> firstOf_;
    };

    // Decodes the run's pictures to decode from their bytes in hand and makes their hashes
    // known; a decoding's exception is thrown again here, the first in order.
    void decodeRun(std::span<const TIconImage* const> run, size_t first, const std::vector<size_t>& toDecode,
        const std::vector<std::optional<QByteArray>>& bytes, const std::vector<Digest>& digests,
        std::vector<PictureHashes>& hashes)
    {
        std::vector<std::exception_ptr> failures(toDecode.size());
        shareWork(toDecode.size(), [&](size_t d) {
            const size_t k = toDecode[d];
            PictureHashes& picture = hashes[first + k];
            try {
                const IconHandle handle = run[k]->Decode(*bytes[k]);
                picture.decoded = true;
                picture.dhash
                    = handle.isNull() ? std::nullopt : std::optional<uint64_t>(dhash(handle.colors()));
            } catch (...) {
                failures[d] = std::current_exception();
            }
        });
        for (size_t d = 0; d < toDecode.size(); ++d) {
            if (failures[d])
                std::rethrow_exception(failures[d]);
            knownHashes().add(digests[toDecode[d]].bytes, hashes[first + toDecode[d]].dhash);
        }
    }

    // The end of the run that starts at `first`: as many pictures as kRunBytes holds, and
    // at least one.
    size_t runEnd(const std::vector<const TIconImage*>& pictures, size_t first)
    {
        uint64_t bytes = 0;
        size_t end = first;
        while (
            end < pictures.size() && (end == first || bytes + pictures[end]->Info().BytesInRes <= kRunBytes))
            bytes += pictures[end++]->Info().BytesInRes;
        return end;
    }

} // namespace

std::vector<PictureHashes> hashPictures(const std::vector<const TIconImage*>& pictures, const QString& path,
    uint64_t fileSize, QStringList& problems)
{
    std::vector<PictureHashes> hashes(pictures.size());
    Planner planner(path, fileSize, pictures.size());
    for (size_t first = 0; first < pictures.size();) {
        const size_t end = runEnd(pictures, first);
        const std::span<const TIconImage* const> run(pictures.data() + first, end - first);
        std::vector<Digest> digests(run.size());
        const std::vector<std::optional<QByteArray>> bytes = bytesOf(run, digests);
        digests = digestsOf(bytes, std::move(digests));
        const std::vector<size_t> toDecode = planner.plan(run, first, digests, hashes, problems);
        decodeRun(run, first, toDecode, bytes, digests, hashes);
        first = end;
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (planner.copyOf[i] < 0)
            continue;
        const PictureHashes& original = hashes[size_t(planner.copyOf[i])];
        hashes[i].decoded = original.decoded;
        hashes[i].dhash = original.dhash;
    }
    return hashes;
}

} // namespace emblo
