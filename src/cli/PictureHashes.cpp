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

    struct Digest {
        QByteArray bytes; // empty when the picture could not be read
        QString problem;
    };

    std::vector<Digest> digestsOf(const std::vector<const TIconImage*>& pictures)
    {
        std::vector<Digest> digests(pictures.size());
        shareWork(pictures.size(), [&](size_t i) {
            try {
                digests[i].bytes = sha256(pictures[i]->Data());
            } catch (const std::exception& error) {
                digests[i].problem = messageOf(error);
            }
        });
        return digests;
    }

    // The pictures to decode: neither known from before nor repeated earlier in the file,
    // in order, while the budget lasts. Every other picture takes its hash from one of
    // them or from what is known (first: the picture it repeats; -1: none).
    struct Plan {
        std::vector<size_t> toDecode;
        std::vector<std::ptrdiff_t> copyOf;
    };

    Plan planDecoding(const std::vector<const TIconImage*>& pictures, const std::vector<Digest>& digests,
        std::vector<PictureHashes>& hashes, const QString& path, uint64_t fileSize, QStringList& problems)
    {
        DecodeBudget budget;
        budget.addInput(fileSize);
        bool budgetSpent = false;
        Plan plan { {}, std::vector<std::ptrdiff_t>(pictures.size(), -1) };
        QHash<QByteArray, size_t> first;
        for (size_t i = 0; i < pictures.size(); ++i) {
            if (!digests[i].problem.isEmpty()) {
                problems << digests[i].problem;
                continue;
            }
            hashes[i].sha256 = QString::fromLatin1(digests[i].bytes.toHex());
            if (const auto known = knownHashes().find(digests[i].bytes)) {
                hashes[i].decoded = true;
                hashes[i].dhash = *known;
            } else if (const auto earlier = first.constFind(digests[i].bytes); earlier != first.cend()) {
                plan.copyOf[i] = std::ptrdiff_t(*earlier);
            } else if (!budgetSpent) {
                try {
                    budget.charge(*pictures[i], path);
                    first.insert(digests[i].bytes, i);
                    plan.toDecode.push_back(i);
                } catch (const EDecodeBudget& error) {
                    problems << error.message(); // said once; the other fields are still given
                    budgetSpent = true;
                }
            }
        }
        return plan;
    }

} // namespace

std::vector<PictureHashes> hashPictures(const std::vector<const TIconImage*>& pictures, const QString& path,
    uint64_t fileSize, QStringList& problems)
{
    std::vector<PictureHashes> hashes(pictures.size());
    const std::vector<Digest> digests = digestsOf(pictures);
    const Plan plan = planDecoding(pictures, digests, hashes, path, fileSize, problems);
    std::vector<std::exception_ptr> failures(plan.toDecode.size());
    shareWork(plan.toDecode.size(), [&](size_t k) {
        PictureHashes& picture = hashes[plan.toDecode[k]];
        try {
            const IconHandle handle = pictures[plan.toDecode[k]]->Decode();
            picture.decoded = true;
            picture.dhash = handle.isNull() ? std::nullopt : std::optional<uint64_t>(dhash(handle.colors()));
        } catch (...) {
            failures[k] = std::current_exception();
        }
    });
    for (size_t k = 0; k < plan.toDecode.size(); ++k) {
        if (failures[k])
            std::rethrow_exception(failures[k]);
        const size_t i = plan.toDecode[k];
        knownHashes().add(digests[i].bytes, hashes[i].dhash);
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (plan.copyOf[i] < 0)
            continue;
        const PictureHashes& original = hashes[size_t(plan.copyOf[i])];
        hashes[i].decoded = original.decoded;
        hashes[i].dhash = original.dhash;
    }
    return hashes;
}

} // namespace emblo
