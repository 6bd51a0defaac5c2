/*
 * Couples a text stream with a file replacement: the stream writes into the replacement's
 * descriptor, and the replacement later puts the result in the target's place. open() has to
 * succeed before stream() is used, since stream() dereferences the output made there. After that
 * the caller either commits, or finishes and places separately, or abandons.
 */
#include "app/ReplacingFile.h"

#include "app/FdOutput.h"

namespace lanesplit {

ReplacingFile::ReplacingFile() = default;

ReplacingFile::~ReplacingFile() { abandon(); }

bool ReplacingFile::open(const std::string& path, std::string& reason) {
    abandon();
    if (!file_.open(path, reason)) return false;
    output_ = std::make_unique<FdOutput>(file_.fd());
    return true;
}

std::ostream& ReplacingFile::stream() { return *output_; }

bool ReplacingFile::failed() const { return output_ && !*output_; }

std::string ReplacingFile::reason() const { return output_ ? FdOutput::reason(*output_) : "not open"; }

bool ReplacingFile::commit(std::string& reason) { return finish(reason) && file_.place(reason); }

bool ReplacingFile::finish(std::string& reason) {
    if (file_.finished()) return true;
    if (!file_.isOpen()) {
        reason = "not open";
        return false;
    }
    output_->flush();
    if (!*output_) {
        reason = FdOutput::reason(*output_);
        abandon();
        return false;
    }
    // The stream writes to file_'s descriptor, so it is dropped before the replacement closes that
    // descriptor.
    output_.reset();
    return file_.finish(reason);
}

void ReplacingFile::abandon() {
    if (output_) {
        output_->discard();  // nothing more reaches the file
        output_.reset();
    }
    file_.abandon();
}

}  // namespace lanesplit
