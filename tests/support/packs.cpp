/*
 * Builds archive files for the tests by running small Python scripts and shell commands in the
 * archive's folder. Each maker writes its script as text, with every name and content passed as a
 * fully escaped bytes literal. python runs the script through shell, which reports the exit
 * status. make_zip lets Python's zipfile write the archive and then patches method fields in
 * place, while make_zip_bomb and make_lha pack every header themselves with struct.
 */
#include "support/packs.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "support/run.h"

namespace vtest {

namespace fs = std::filesystem;

// Every byte becomes \xNN, so quotes, newlines and bytes that are not UTF-8 reach the script
// unchanged.
std::string py_bytes(const std::string& bytes) {
    static const char hex[] = "0123456789abcdef";
    std::string out = "b'";
    for (unsigned char c : bytes) {
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out + "'";
}

// The script's own output goes to the log. On failure the exception carries the log, and both
// files stay in dir.
void python(const fs::path& dir, const std::string& script) {
    const fs::path file = dir / ".make.py", log = dir / ".make.log";
    std::ofstream(file, std::ios::binary) << script;
    if (shell(dir, "python3 " + file.string() + " >" + log.string() + " 2>&1") != 0)
        throw std::runtime_error("python failed: " + read_file(log));
    fs::remove(file);
    fs::remove(log);
}

int shell(const fs::path& dir, const std::string& command) {
    // Braces let the outer redirects cover the whole command while its own redirects still apply
    // inside. Input comes from /dev/null, so nothing waits for a terminal.
    const std::string line =
        "cd '" + dir.string() + "' && { " + command + " ; } >/dev/null 2>&1 </dev/null";
    const int status = std::system(line.c_str());
    // Returns -1 when the command did not exit normally, as on a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool have_command(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

void make_zip(const fs::path& zip, const std::vector<PackFile>& files) {
    const std::string path = py_bytes(zip.string()) + ".decode()";
    std::string script = "import struct, warnings, zipfile\nwarnings.simplefilter('ignore')\n";
    // A name that is no UTF-8 is stored as its bytes without the UTF-8 flag,
    // as the old DOS programs stored code page 437 names.
    script += R"(
utf8_or_ascii = zipfile.ZipInfo._encodeFilenameFlags
def as_bytes(info):
    try:
        return utf8_or_ascii(info)
    except UnicodeEncodeError:
        return info.filename.encode('utf-8', 'surrogateescape'), info.flag_bits
zipfile.ZipInfo._encodeFilenameFlags = as_bytes
)";
    // relabel maps a file's position to the method it should claim. Methods other than 0 and 8 are
    // written stored and relabelled afterwards, so the entry holds stored bytes under that
    // method's number.
    script += "relabel = {}\n";
    script += "with zipfile.ZipFile(" + path + ", 'w') as z:\n    pass\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        const PackFile& f = files[i];
        // surrogateescape turns bytes that are not UTF-8 into code points that as_bytes encodes
        // back into the same bytes.
        script += "    i = zipfile.ZipInfo(" + py_bytes(f.name) +
                  ".decode('utf-8', 'surrogateescape'))\n";
        script += std::string("    i.compress_type = zipfile.") +
                  (f.method == 8 ? "ZIP_DEFLATED" : "ZIP_STORED") + "\n";
        script += "    z.writestr(i, " + py_bytes(f.bytes) + ")\n";
        if (f.method != 0 && f.method != 8)
            script += "    relabel[" + std::to_string(i) + "] = " + std::to_string(f.method) + "\n";
    }
    // The method field of the local header (offset 8) and of the central
    // directory's record (offset 10) of each relabelled file.
    script += R"(
data = bytearray(open()" +
              path + R"(, 'rb').read())
infos = zipfile.ZipFile()" +
              path + R"().infolist()
end = data.rfind(b'PK\x05\x06')
at = struct.unpack('<I', data[end + 16:end + 20])[0]
for n, info in enumerate(infos):
    if n in relabel:
        data[info.header_offset + 8:info.header_offset + 10] = struct.pack('<H', relabel[n])
        data[at + 10:at + 12] = struct.pack('<H', relabel[n])
    name, extra, comment = struct.unpack('<HHH', data[at + 28:at + 34])
    at += 46 + name + extra + comment
open()" + path +
              R"(, 'wb').write(data)
)";
    // The patch walks the central records from the offset in the end record, each 46 bytes plus
    // its name, extra field and comment, so the n-th record is zipfile's n-th entry.
    python(zip.parent_path(), script);
}

void make_zip_numbered(const fs::path& zip, int count, const std::string& name,
                       const std::string& bytes) {
    // name is a Python % format filled with each index from 0 to count - 1, and so is bytes when
    // it holds a %; for example, "f%03d.txt" gives f000.txt, f001.txt and so on.
    python(zip.parent_path(),
           "import zipfile\nname, data = " + py_bytes(name) + ".decode(), " + py_bytes(bytes) +
               "\nwith zipfile.ZipFile(" + py_bytes(zip.string()) +
               ".decode(), 'w') as z:\n    for i in range(" + std::to_string(count) +
               "):\n        z.writestr(name % i, data % i if b'%' in data else data)\n");
}

// Packs the headers by hand so the size they declare is `declared`, while the stream inflates to
// mib MiB. One MiB of zeros is deflated once and fully flushed, so its bytes can be repeated
// whole. Two closing bytes then end the stream.
void make_zip_bomb(const fs::path& zip, const std::string& name, unsigned mib, unsigned declared) {
    python(zip.parent_path(), R"(
import struct, zlib
c = zlib.compressobj(9, zlib.DEFLATED, -15)
block = c.compress(bytes(1 << 20)) + c.flush(zlib.Z_FULL_FLUSH)
data = block * )" + std::to_string(mib) +
                                  R"( + b'\x03\x00'
name = )" + py_bytes(name) + R"(
declared = )" + std::to_string(declared) +
                                  R"(
local = struct.pack('<IHHHIIIIHH', 0x04034b50, 20, 0, 8, 0, 0, len(data), declared, len(name), 0) + name
central = struct.pack('<IHHHHIIIIHHHHHII', 0x02014b50, 20, 20, 0, 8, 0, 0, len(data), declared,
                      len(name), 0, 0, 0, 0, 0, 0) + name
end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(central), len(local) + len(data), 0)
open()" + py_bytes(zip.string()) + R"(.decode(), 'wb').write(local + data + central + end)
)");
}

// Writes stored -lh0- members in level 0 headers. The layout matches lha_archive's level 0, but
// the time stamp is zero and the CRC-16 is of the data. A zero byte closes the archive.
void make_lha(const fs::path& lzh, const std::vector<PackFile>& files) {
    std::string members;
    for (const PackFile& f : files)
        members += "    (" + py_bytes(f.name) + ", " + py_bytes(f.bytes) + "),\n";
    python(lzh.parent_path(),
           R"(
import struct
def crc16(data):
    crc = 0
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc
def member(name, data):
    body = b'-lh0-' + struct.pack('<IIIBBB', len(data), len(data), 0, 0x20, 0, len(name)) + name
    body += struct.pack('<H', crc16(data))
    return bytes([len(body), sum(body) & 0xFF]) + body + data
members = [
)" + members + R"(]
open()" + py_bytes(lzh.string()) +
               R"(.decode(), 'wb').write(b''.join(member(n, d) for n, d in members) + b'\0')
)");
}

}  // namespace vtest
