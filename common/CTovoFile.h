#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Path helper and one-file writer, used by both programs. Paths use "/" and
// texts are UTF-8. Names are taken literally: only the wildcards this helper
// adds itself (to find the parts of a split output, "name--N.ext") are
// patterns, so "*", "?" and "[" in a file's own name match only themselves.
class CTovoFile {
public:
    // Open modes.
    enum Mode : int32_t {
        ModeRead = 0,       // read; the file must exist
        ModeCreateNew = 1,  // create; fails when the file exists; not writable
        ModeTruncate = 2,   // write; emptied or created
        ModeAppend = 3,     // write at the end; created when missing
        ModeReadWrite = 4,  // read and write; created when missing
    };

    CTovoFile() = default;
    virtual ~CTovoFile();
    CTovoFile(const CTovoFile&) = delete;
    CTovoFile& operator=(const CTovoFile&) = delete;

    // Trims white space around a copy of the path; when its last "/" is not
    // its last character: folder = up to and with that "/", name = the rest.
    // Otherwise the outputs are left unchanged.
    static void SplitPath(const std::string& path, std::string& folder, std::string& name);
    // 1 when a file or folder of that exact path exists, or when the path is
    // exactly one of the reserved names; else 0.
    int FileExists(const std::string& path) const;
    // A free path: the path itself, or the first "stem(N).ext" (N = 1, 2, ...)
    // for which neither the name, nor a split part of it ("stem(N)--*.ext"),
    // nor a reserved name exists.
    void MakeUniqueName(const std::string& path, std::string& result) const;
    // Creates the folder and every missing parent; reports nothing.
    static void CreateFolderTree(const std::string& folder);

    // Opens one file in a mode above (any other mode: write, emptied or
    // created). TRUE when opened; otherwise the helper stays closed.
    int Open(const std::string& path, int32_t mode, int randomAccess, int writeThrough);
    // Writes the whole text as it is (no line break added) when the file is
    // open in a writable mode, the flag is nonzero and the text not empty.
    // Returns the number of bytes written, 0 otherwise.
    uint32_t Write(const std::string& text, int flag);
    // Closes the file when open; returns 1.
    int Close();
    // 1 when the file was deleted.
    static int DeleteFile(const std::string& path);
    // 1 when something exists at the path.
    static int PathExists(const std::string& path);

    // Full paths that count as existing though no such file exists yet;
    // filled and emptied by the owner.
    std::vector<std::string>& ReservedNames() { return m_reservedNames; }
    const std::vector<std::string>& ReservedNames() const { return m_reservedNames; }

    bool IsOpen() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }
    int32_t OpenMode() const { return m_mode; }
    int32_t LastWriteSucceeded() const { return m_lastWriteOk; }
    uint32_t BytesWritten() const { return m_bytesWritten; }

private:
    // True when an entry of the folder matches the pattern made of the
    // literal pieces with "*" between them.
    static bool PatternExists(const std::string& folder, const std::vector<std::string>& pieces);
    bool SplitPartExists(const std::string& stem, bool anyBeforeDashes, const std::string& ext) const;

    int m_fd = -1;                // the open file; -1 when closed
    std::string m_path;           // of the open file; empty when closed
    int32_t m_mode = 0;           // of the open file; 0 when closed
    int32_t m_lastWriteOk = 0;    // 1 when the last write succeeded
    uint32_t m_bytesWritten = 0;  // byte count of the last write
    std::vector<std::string> m_reservedNames;
};
