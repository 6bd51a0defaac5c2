#pragma once

namespace lanesplit {

// The program's version as a replay file names it: the release and the commit it was built from.
class ProgramVersion {
public:
    static const char* text();
};

}  // namespace lanesplit
