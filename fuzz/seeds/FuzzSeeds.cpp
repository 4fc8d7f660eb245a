// Writes the seed inputs of the fuzz targets into <root>/<target>/: a few valid inputs and
// slightly broken ones (truncated, unbalanced, odd digits). Nothing is kept in the sources.
#include "foundation/files/Cipher.h"
#include "foundation/files/Crc32.h"
#include "foundation/text/Utf8.h"
#include "foundation/storage/XMLStorage.h"
#include "foundation/xml/XmlDocument.h"
#include "foundation/xml/XmlValues.h"
#include "fuzz/FuzzSupport.h"
#include "tools/imagefile/ImageFile.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each seed is built in memory, from literals or by the small zip, WAV and PNG builders, and
// handed to Write, which puts it in the folder of one target. The XML texts of XmlSeeds go
// furthest: the loop in main writes each as plain text, enciphered as hex and, where it parses, as
// binary XML. Their order matters, because a text's index becomes its file name and XmlSeeds[1] is
// used again for a cipher seed and a zip entry. The broken variants are mostly cut from valid
// bytes, so they fail late in a parser and not at its first check.
const std::vector<std::string> XmlSeeds = {
    R"(<?xml version="1.0" encoding="utf-8"?>
<language id="en" name="English" original_name="English">
  <strings>
    <string name="hello">Hello &amp; welcome</string>
    <string name="bye"><![CDATA[<bye>]]></string>
  </strings>
</language>)",
    R"(<params><param name="lang_file_name" value="lang\en.lng"/><!-- note --><?pi data?></params>)",
    R"(<scene name="hall" _outstorage="file=absent.xml\cryptkey=key" x="1.5" y="-2">
  <object name="cup" kind="item"><rect left="1" top="2" right="30" bottom="40"/></object>
  <object name="key">text &#x41;&#66; &lt;&gt;&quot;&apos;</object>
</scene>)",
    "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a b=\"\xE9\">\xFC</a>",
    "<a><b c='1'>",         // unclosed
    "<a b=\"1\" b=\"2\"/>",  // duplicate attribute
    "<a>&unknown;</a>",
    "<a></b>",
};

void Write(const fs::path& folder, const std::string& name, const std::string& bytes)
{
    // An existing folder is accepted, so a second run overwrites seeds of the same name. Binary
    // mode keeps the platform from translating line ends, which would spoil the zip, WAV and PNG
    // bytes.
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void PutLE(std::string& out, std::uint32_t value, int bytes)
{
    // The low byte goes first: 22050 is 0x5622, so four bytes come out as 22 56 00 00. With fewer
    // than four bytes the high part is dropped; more than four would shift a 32-bit value by its
    // full width, which is undefined.
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A zip archive of stored entries.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    // The zip directory must follow all file data, so each pass adds a local header and data to
    // out and a matching directory record to central, which is appended after the loop.
    std::string out, central;
    for (const auto& [name, bytes] : entries) {
        // Taken before the header is written, since the directory points at the header and not at
        // the data. With "a.txt" holding "hello" first, the second entry starts at 30 + 5 + 5 =
        // 40.
        std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        std::uint32_t crc = Crc32(bytes);
        auto size = static_cast<std::uint32_t>(bytes.size());
        // The local header is 30 bytes before the name. Method 0 means stored, so the compressed
        // and uncompressed sizes are the same number.
        PutLE(out, 0x04034b50, 4);
        PutLE(out, 10, 2);
        PutLE(out, 0, 2);
        PutLE(out, 0, 2);
        PutLE(out, 0, 4);
        PutLE(out, crc, 4);
        PutLE(out, size, 4);
        PutLE(out, size, 4);
        PutLE(out, static_cast<std::uint32_t>(name.size()), 2);
        PutLE(out, 0, 2);
        out += name;
        out += bytes;
        // The directory record is 46 bytes before the name. It repeats the checksum and sizes of
        // the local header, and the two must agree.
        PutLE(central, 0x02014b50, 4);
        PutLE(central, 20, 2);
        PutLE(central, 10, 2);
        PutLE(central, 0, 2);
        PutLE(central, 0, 2);
        PutLE(central, 0, 4);
        PutLE(central, crc, 4);
        PutLE(central, size, 4);
        PutLE(central, size, 4);
        PutLE(central, static_cast<std::uint32_t>(name.size()), 2);
        PutLE(central, 0, 2);
        PutLE(central, 0, 2);
        PutLE(central, 0, 2);
        PutLE(central, 0, 2);
        PutLE(central, 0, 4);
        PutLE(central, offset, 4);
        central += name;
    }
    // Read before central is appended; afterwards it would give the end of the directory, not its
    // start.
    std::uint32_t centralOffset = static_cast<std::uint32_t>(out.size());
    out += central;
    // The end record is 22 bytes with an empty comment. With no entries it is the whole archive,
    // with zero counts, size and offset.
    PutLE(out, 0x06054b50, 4);
    PutLE(out, 0, 4);
    // Written twice: the entries on this disk and the entries in total, equal in a one-disk
    // archive.
    PutLE(out, static_cast<std::uint32_t>(entries.size()), 2);
    PutLE(out, static_cast<std::uint32_t>(entries.size()), 2);
    PutLE(out, static_cast<std::uint32_t>(central.size()), 4);
    PutLE(out, centralOffset, 4);
    PutLE(out, 0, 2);
    return out;
}

// 16-bit mono PCM, a few samples of a ramp.
std::string Wave()
{
    // The ramp peaks at 63 * 512 = 32256, which still fits a signed 16-bit sample. The 64 samples
    // take 128 bytes.
    std::string samples;
    for (int i = 0; i < 64; ++i)
        PutLE(samples, static_cast<std::uint32_t>(i * 512), 2);
    std::string out = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 36 header bytes plus 128 sample bytes give
    // 164 for a file of 172.
    PutLE(out, static_cast<std::uint32_t>(36 + samples.size()), 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);
    PutLE(out, 1, 2);
    PutLE(out, 22050, 4);
    // Bytes per second must match the other fields: 22050 samples of 2 bytes each, one channel,
    // make 44100. The next field, 2, is the size of one sample frame.
    PutLE(out, 44100, 4);
    PutLE(out, 2, 2);
    PutLE(out, 16, 2);
    out += "data";
    PutLE(out, static_cast<std::uint32_t>(samples.size()), 4);
    return out + samples;
}

// A small PNG of the colour type (0 grey, 6 RGBA) with 8-bit samples, a gradient.
std::string Png(int width, int height, int colorType)
{
    // Any colour type other than 6 gives one channel.
    ImageFile::TPixels image;
    image.Width = width;
    image.Height = height;
    image.Channels = colorType == 6 ? 4 : 1;
    // The inner loop counts samples, not pixels, so the RGBA channels of a pixel differ as well. A
    // 5 by 3 RGBA image gets 20 samples a row, 60 in all; the mask wraps the gradient, so sample 7
    // of row 0 is 259 & 0xFF = 3.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * image.Channels; ++x)
            image.Data.push_back(static_cast<unsigned char>((x * 37 + y * 91) & 0xFF));
    return ImageFile::EncodePng(image);
}

}  // namespace

int main(int argc, char** argv)
{
    // Exactly one argument is taken; otherwise nothing is written and the exit code is 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <folder>\n");
        return 2;
    }
    const fs::path root = argv[1];
    XMLStorage::Initialize();

    // The key comes from the shared fuzz header, so whatever deciphers these seeds with the same
    // key gets the XML text back.
    TCipher_Xtea cipher(FuzzCipherKey);
    int n = 0;
    for (const std::string& xml : XmlSeeds) {
        // One number names a text in all three folders. Texts without a binary form leave gaps in
        // fuzz_binxml.
        const std::string name = std::to_string(n++);
        Write(root / "fuzz_xml", name, xml);
        std::string hex = cipher.CodeString(xml, paEncode, SF_Hex);
        Write(root / "fuzz_cipher", name, hex);
        // Dropping three hex digits takes one and a half bytes, so the text ends in the middle of
        // a byte.
        Write(root / "fuzz_cipher", name + "-odd", hex.substr(0, hex.size() - 3));
        // The plain and enciphered seeds are already written at this point, so a text that fails
        // to parse still has those.
        try {
            std::string binary = LoadXmlDocumentFromXML(UTF8Decode(xml))->Get_BinaryXML();
            // The seeds in this folder begin after the signature. The "-cut" copy keeps the first
            // two thirds of what remains.
            binary.erase(0, BinXmlSignature.size());
            Write(root / "fuzz_binxml", name, binary);
            Write(root / "fuzz_binxml", name + "-cut", binary.substr(0, binary.size() * 2 / 3));
        } catch (const std::exception&) {
            // The broken seeds have no binary form.
        }
    }
    Write(root / "fuzz_cipher", "prefixed", "$" + cipher.CodeString(XmlSeeds[1], paEncode, SF_Hex));
    // Lower-case digits broken up by spaces and a line end. They make ten bytes, which is not a
    // whole number of XTEA's eight-byte blocks.
    Write(root / "fuzz_cipher", "lower", "0a1b 2c3d\r\n4e5f6a7b 8c9d");

    // The backslash separator stands both between the pairs and inside the braces, and the last
    // key has an empty value.
    Write(root / "fuzz_tokens", "0", "name=cup\\x=1\\rect={left=1\\top=2}\\empty=");
    Write(root / "fuzz_tokens", "1", "ImageResource{file=a.png\\nested={a={b=1}}}");
    // Uses the ';' and ':' separators and the key "name" that the token target asks for.
    Write(root / "fuzz_tokens", "2", "name:value;other:x;$41FF");
    // The brace is never closed and the last key has no value.
    Write(root / "fuzz_tokens", "3", "a={b=1\\c=");

    Write(root / "fuzz_expr", "0", "x = 2 * 3 + sin(y) ^ 2\n// comment\ny = x / (1 - x)");
    // The hex escape ends at 01 because x is not a hex digit; a letter from a to f there would be
    // taken into the escape.
    Write(root / "fuzz_expr", "1", "\x01x = random + cos(x) * 3; y = x > 1 ? 2 : 3;");
    Write(root / "fuzz_expr", "2", "x = (1 + ");

    const std::string zip = StoredZip({{"a.txt", "hello"}, {"folder/b.xml", XmlSeeds[1]}});
    Write(root / "fuzz_archive", "0", zip);
    // Cutting 10 bytes takes the directory's size and offset and the comment length off the end
    // record, but leaves its signature and entry counts.
    Write(root / "fuzz_archive", "1", zip.substr(0, zip.size() - 10));
    Write(root / "fuzz_archive", "2", StoredZip({}));

    const std::string wave = Wave();
    Write(root / "fuzz_audio", "0", wave);
    // The 44 header bytes and three samples remain, while the data chunk still announces 128
    // bytes.
    Write(root / "fuzz_audio", "1", wave.substr(0, 50));

    Write(root / "fuzz_resdefs", "0", R"(<resources><content>
  <resource name="img_a" type="ImageResource" file="data\a.png" format="png"/>
  <resource name="img_b" type="ImageResource" file="data\b.png" format="jpng" loadbydemand="yes"/>
  <resource name="snd_a" type="SoundResource" file="data\a.wav" maxplaybacks="4" master_volume="80"/>
  <resource name="mus_a" type="MusicResource" file="data\a.ogg" format="ogg"/>
</content></resources>)");
    // The root is not "resources", and the second definition has a name but no type or file.
    Write(root / "fuzz_resdefs", "1", R"(<defs resourcegroup="menu"><resource_def name="a" type="ImageResource" )"
                                      R"(file="a.png" typeparams="format=png"/><resource_def name="b"/></defs>)");
    Write(root / "fuzz_resdefs", "2", "<resources><content><resource name=\"x\" type=\"ImageResource\"");

    const std::string rgba = Png(5, 3, 6);
    Write(root / "fuzz_image", "0", rgba);
    Write(root / "fuzz_image", "1", Png(4, 4, 0));
    // The cut removes the 12-byte closing IEND chunk and the last 8 bytes of the chunk before it.
    Write(root / "fuzz_image", "2", rgba.substr(0, rgba.size() - 20));

    // Holds two of the four values the preferences target reads by name, so the other two lookups
    // meet a missing element.
    Write(root / "fuzz_prefs", "options", "<options><FullScreen>yes</FullScreen><MusicVolume>80</MusicVolume></options>");
    // "Bob" and "bob" differ only in case and the last profile has no name. Ann's story text
    // unescapes to an unclosed tag.
    Write(root / "fuzz_prefs", "users", R"(<userprofiles current_user_profile_name="Bob">
  <userprofile name="Ann"><params><param name="ShowHints" value="no"/></params><datastorage>&lt;case&gt;1</datastorage></userprofile>
  <userprofile name="Bob"/><userprofile name="bob"/><userprofile/>
</userprofiles>)");
    // Has a score that is no number, a negative level, percent signs in a player's name and a
    // table without records.
    Write(root / "fuzz_prefs", "highscores", R"(<highscores><recordtables>
  <recordtable name="0"><records>
    <record><params><param name="Score">300</param><param name="Player">Ann%%</param><param name="Const">yes</param></params></record>
    <record><params><param name="Score">x</param><param name="Level">-1</param></params></record>
  </records></recordtable>
  <recordtable name="9"/>
</recordtables></highscores>)");
    // Level "1" occurs twice, another level is negative, and 1E99 is beyond the range of a 64-bit
    // integer.
    Write(root / "fuzz_prefs", "records", R"(<highscores><levelrecordtables>
  <levelrecordtable name="0"><levelrecords>
    <levelrecord name="1"><params><param name="Score" value="2500"/><param name="time" value="190"/></params></levelrecord>
    <levelrecord name="1"/><levelrecord name="-3"><params><param name="Score" value="1E99"/></params></levelrecord>
  </levelrecords></levelrecordtable>
</levelrecordtables></highscores>)");

    Write(root / "fuzz_story", "scenario", R"(<scenario>
  <case name="c1" completed="yes"><params><param name="currentstage" value="s2"/></params>
    <stages><stage name="s1"><tasks><task name="t1" tasktype="2"/><task name="T1" tasktype="9"/></tasks></stage>
      <stage name="s2"><tasks/></stage></stages></case>
  <case name="c1"/><case name="c2" _object_guid="g" template="yes"/>
</scenario>)");
    // The current case "c9" is not among the cases, which hold only "c1". The lists have leading
    // separators, missing final ones and, in ":;", an entry with nothing on either side of its
    // colon.
    Write(root / "fuzz_story", "record", R"(<usergamedata Level="4" scores="x" play_mode="7" journal=";a;b" matched_clients=";anna"
    open_gifts="amusement_park;park;" chosen_gifts="t1:lake;t2" open_places="hill;" chosen_places=":;" need_mg_category_tut="no">
  <params><param name="currentcase" value="c9"/></params>
  <scenes><scene name="park" completed="yes" generated="yes"><params><param name="ho_names" value=";cup/l1;"/></params></scene></scenes>
  <cases><case name="c1"><stages><stage name="s1"/></stages></case></cases>
</usergamedata>)");
    Write(root / "fuzz_story", "participants", R"(<participants>
  <participant name="ann" caption="Ann" age="27" type="client" slot="1" categories="music;art"/>
  <participant name="ANN" type="ideal_match"/><participant type="other"/>
</participants>)");
    Write(root / "fuzz_story", "categories", R"(<categories><category name="music" caption="%music%">
  <object_defs><object_def name="drum" category="music"/></object_defs></category><category name="MUSIC"/>
</categories>)");
    // Ends with four elements still open.
    Write(root / "fuzz_story", "broken", R"(<usergamedata Level="1"><cases><case name="c1"><stages>)");
    // A scene definition with every kind of element, and a scene list.
    Write(root / "fuzz_scenes", "definition", R"(<scene_def identical_part_shift="300" scene_show_factories="fog" scene_music_name="night">
  <resource_defs resourcegroup="scene"><resource_def name="bg" type="ImageResource" file="data\scenes\bg.png" typeparams="\format=png"/></resource_defs>
  <widgetfactories><widgetfactory type="WidgetFactory" name="fog"><widgetstring><widget type="group_widget" name="%name%"/></widgetstring></widgetfactory></widgetfactories>
  <scene_approaches><scene_approach name="desk" resourcename="desk" resourceleft="5" width="300" height="200" anchor_left="40" aliases="a=b" extraparams="x=1"/></scene_approaches>
  <actions><action condition_type="5" condition_string="cup" action_type="1" action_string="desk" startdelaytime="250"/><action action_string="vase"/><action/></actions>
  <object_defs>
    <object_def name="cup" objecttype="0" caption="%cup%" category="kitchen" first_generation="yes" resourcename="objects" resourceleft="10" resourcetop="20" width="35" height="40" centerx="17,3">
      <actions><action action_type="3" action_string="lid"/></actions>
      <mouse_actions><action condition_type="12" action_type="5" action_string="cup"/></mouse_actions>
      <locations>
        <location name="l1" anchor_left="100" anchor_top="200" z="3" transparentlevel="3" zoom="0.5" angle="12.5" cursor="hand" difficulty="2"><actions><action action_type="9" action_string="loaded2"/></actions></location>
        <location name="spec" approach_name="desk" zoomx="2" zoomy="3"/><location name="L1"/>
      </locations>
    </object_def>
    <object_def name="lamp" objecttype="9" hide_on_activation="yes" locations_all_enabled="yes" width="11" height="13" centery="2.25"/>
    <object_def name="Cup"/>
  </object_defs>
</scene_def>)");
    Write(root / "fuzz_scenes", "categories", R"(<categories><category name="toys" caption="%toys%" description="d">
  <resource_defs resourcegroup="toys"><resource_def name="toy_pics" type="ImageResource" file="data\toys.png"/></resource_defs>
  <object_defs><object_def name="ball" objecttype="1" width="20" height="20"><locations><location name="l1"/></locations></object_def></object_defs>
</category><category name="TOYS"/><category/></categories>)");
    // Two names that differ only in case, the second without a file name, then an entry with no
    // attributes.
    Write(root / "fuzz_scenes", "list", R"(<scene_defs><scene_def name="hall" filename="data\scenes\hall.xml"/><scene_def name="HALL"/><scene_def/></scene_defs>)");
    return 0;
}
