// Reading the catalogue and the definition files with pugixml (categories,
// brands, models, one profile's groups) and writing and deleting the
// user-defined profiles in the per-user catalogue.
#include "CProfileManager.h"

#include "AppPaths.h"
#include "AtomicFile.h"
#include "DecimalText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <deque>
#include <sstream>

const char* const CProfileManager::kUserDefinedFile = "UserDefined.xml";
const char* const CProfileManager::kUserDefineBrand = "IDS_USER_DEFINE_BRAND";

namespace {

constexpr const char* kCatalogFile = "index.xml";

QString Text(const pugi::char_t* utf8)
{
    return QString::fromUtf8(utf8);
}

QString Attr(pugi::xml_node node, const char* name)
{
    return Text(node.attribute(name).value());
}

pugi::xml_node FirstElement(pugi::xml_node node)
{
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            return child;
    return {};
}

// Every profile file hangs its content below a container reached from the
// top element by stepping to the first child element three times; a level
// without child elements ends the descent where it is.
pugi::xml_node Container(const pugi::xml_document& doc)
{
    pugi::xml_node node = doc.document_element();
    if (!node)
        return {};
    for (int i = 0; i < 3; ++i) {
        pugi::xml_node child = FirstElement(node);
        if (!child)
            break;
        node = child;
    }
    return node;
}

pugi::xml_node ProfileLib(const pugi::xml_document& doc)
{
    pugi::xml_node container = Container(doc);
    return container ? container.child("ProfileLib") : pugi::xml_node();
}

// First element tagged `tag` whose LangID is exactly `langId`, breadth-first
// over every descendant of `root`.
pugi::xml_node FindByLangId(pugi::xml_node root, const char* tag, const QString& langId)
{
    if (!root)
        return {};
    const QByteArray wanted = langId.toUtf8();
    std::deque<pugi::xml_node> queue;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling())
        queue.push_back(c);
    while (!queue.empty()) {
        pugi::xml_node node = queue.front();
        queue.pop_front();
        if (node.type() != pugi::node_element)
            continue;
        if (std::strcmp(node.name(), tag) == 0 && wanted == node.attribute("LangID").value())
            return node;
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
            queue.push_back(c);
    }
    return {};
}

bool LoadDoc(pugi::xml_document& doc, const QString& path)
{
    doc.reset();
    // Only a regular file is read: a folder opened as a file claims an
    // endless length, which the reader would try to allocate.
    if (!QFileInfo(path).isFile())
        return false;
    const QByteArray native = QFile::encodeName(path);
    return doc.load_file(native.constData(), pugi::parse_default | pugi::parse_declaration).status == pugi::status_ok;
}

bool SaveDoc(const pugi::xml_document& doc, const QString& path)
{
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    const std::string text = out.str();
    return WriteFileAtomically(path, QByteArray(text.data(), qsizetype(text.size())));
}

pugi::xml_node ChildOrAppend(pugi::xml_node parent, const char* tag)
{
    pugi::xml_node child = parent.child(tag);
    return child ? child : parent.append_child(tag);
}

void SetAttr(pugi::xml_node node, const char* name, const QString& value)
{
    pugi::xml_attribute attr = node.attribute(name);
    if (!attr)
        attr = node.append_attribute(name);
    attr.set_value(value.toUtf8().constData());
}

// Reads one parameter group from the child `tag` of `parent`.
void ReadGroup(pugi::xml_node parent, const char* tag, ProfileParam& param)
{
    param.values.clear();
    pugi::xml_node element = parent.child(tag);
    if (!element) {
        ResetProfileParam(param);
        return;
    }
    int index = ParseDecimalInt(Attr(element, "DefID")) - 1;
    param.values = Attr(element, "Value").split(u',', Qt::KeepEmptyParts);
    // A DefID of 0, a missing or non-numeric one, or one past the list
    // selects the first value.
    if (index < 0 || index >= param.values.size())
        index = 0;
    param.defaultIndex = index;
    param.selected = index;
}

void WriteGroup(pugi::xml_node parent, const char* tag, const ProfileParam& param)
{
    pugi::xml_node element = ChildOrAppend(parent, tag);
    SetAttr(element, "DefID", QString::number(param.selected + 1));
    // Every value keeps its place, so that DefID names the chosen one.
    SetAttr(element, "Value", param.values.join(u','));
}

bool HasControlCharacters(const QString& text)
{
    for (QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// The folder with a trailing "/"; the root folder counts as empty, so that
// "/" + "Profiles" does not start with "//".
QString FolderPrefix(const QString& dir)
{
    QString d = dir;
    while (d.endsWith(u'/'))
        d.chop(1);
    return d;
}

// The ProfID of a user-defined model: its ProfID attribute, else its tag.
QByteArray ProfIdOf(pugi::xml_node model)
{
    const char* id = model.attribute("ProfID").value();
    return QByteArray(*id ? id : model.name());
}

}  // namespace

CProfileManager::CProfileManager() = default;
CProfileManager::~CProfileManager() = default;

QString CProfileManager::UserCatalogPath() const
{
    return m_userProfileDir + QLatin1String(kCatalogFile);
}

int CProfileManager::InitProfiles()
{
    const QString appData = m_appDataDir.isEmpty() ? AppDataDir() : m_appDataDir;
    const QString userDir = ProductDataDir(FolderPrefix(appData)) + QStringLiteral("/User Defined Profile");
    QDir().mkpath(userDir);
    m_userProfileDir = userDir + u'/';

    const QString programDir = m_programDir.isEmpty() ? ProgramDir() : m_programDir;
    m_profileDir = FolderPrefix(programDir) + QStringLiteral("/Profiles/");

    m_catalogDoc.reset();
    m_profileLib = pugi::xml_node();
    auto doc = std::make_unique<pugi::xml_document>();
    // The per-user copy holds the user-defined profiles; an unreadable copy
    // falls back to the shipped catalogue.
    bool loaded = false;
    if (QFileInfo::exists(UserCatalogPath()))
        loaded = LoadDoc(*doc, UserCatalogPath()) && ProfileLib(*doc);
    if (!loaded && !LoadDoc(*doc, m_profileDir + QLatin1String(kCatalogFile)))
        return 0;
    pugi::xml_node lib = ProfileLib(*doc);
    if (!lib)
        return 0;
    m_catalogDoc = std::move(doc);
    m_profileLib = lib;
    return 1;
}

int CProfileManager::GetCategories(QStringList& langIds, QStringList& icons) const
{
    langIds.clear();
    icons.clear();
    if (!m_profileLib || !FirstElement(m_profileLib))
        return 0;
    for (pugi::xml_node child : m_profileLib.children()) {
        if (child.type() != pugi::node_element)
            continue;
        langIds << Attr(child, "LangID");
        icons << Attr(child, "Icon");
    }
    return 1;
}

int CProfileManager::GetSubCategories(const QString& category, QStringList& langIds, QStringList& icons) const
{
    langIds.clear();
    icons.clear();
    pugi::xml_node cat = FindByLangId(m_profileLib, "Category", category);
    if (!cat || !FirstElement(cat))
        return 0;
    for (pugi::xml_node child : cat.children()) {
        if (child.type() != pugi::node_element)
            continue;
        langIds << Attr(child, "LangID");
        icons << Attr(child, "Icon");
    }
    return 1;
}

pugi::xml_node CProfileManager::FindBrand(const QString& brand) const
{
    return FindByLangId(m_profileLib, "SubCategory", brand);
}

int CProfileManager::GetProfiles(const QString& brand, QStringList& names, QStringList& profIds,
                                 QStringList& icons) const
{
    names.clear();
    profIds.clear();
    pugi::xml_node sub = FindBrand(brand);
    if (!sub || !FirstElement(sub))
        return 0;
    for (pugi::xml_node child : sub.children()) {
        if (child.type() != pugi::node_element)
            continue;
        names << Attr(child, "LangID");
        profIds << Attr(child, "ProfID");
        icons << Attr(child, "Icon");
    }
    return 1;
}

QString CProfileManager::GetDefinitionFile(const QString& brand) const
{
    pugi::xml_node sub = FindBrand(brand);
    return sub ? Attr(sub, "DefID") : QString();
}

QString CProfileManager::GetAppearance(const QString& brand, const QString& model) const
{
    pugi::xml_node sub = FindBrand(brand);
    if (!sub)
        return {};
    if (brand == QLatin1String(kUserDefineBrand))
        return Attr(sub, "Appearance");
    pugi::xml_node entry = FindByLangId(sub, "ProfileID", model);
    return entry ? Attr(entry, "Appearance") : QString();
}

QString CProfileManager::DefinitionPath(const QString& definitionFile) const
{
    // Only the exact name of the user definition file lives in the per-user folder.
    if (definitionFile == QLatin1String(kUserDefinedFile))
        return m_userProfileDir + definitionFile;
    return m_profileDir + definitionFile;
}

// A failed load resets the eight groups; the name, extension and FFmpeg flag
// read before the failure stay. An entry without "AudioParam" keeps its
// video groups and resets only the audio groups.
int CProfileManager::LoadProfile(ProfileSettings& out, const QString& definitionFile, const QString& profId)
{
    out.useFFmpeg = 0;
    out.fileExt.clear();
    out.name.clear();
    auto fail = [&out] {
        ResetProfileSettings(out);
        return 0;
    };
    if (definitionFile.isEmpty() || profId.isEmpty() || !LoadDoc(m_definitionDoc, DefinitionPath(definitionFile)))
        return fail();
    pugi::xml_node container = Container(m_definitionDoc);
    const QByteArray tag = profId.toUtf8();
    pugi::xml_node entry = container ? container.child(tag.constData()) : pugi::xml_node();
    if (!entry)
        return fail();
    out.name = Attr(entry, "LangID");
    pugi::xml_node parameter = entry.child("Parameter");
    if (!parameter)
        return fail();
    out.fileExt = Attr(parameter, "FileExt");
    out.useFFmpeg = std::strcmp(parameter.attribute("DefTranscoder").value(), "FFmpeg") == 0 ? 1 : 0;
    pugi::xml_node video = parameter.child("Videoparam");
    if (!video)
        return fail();
    ReadGroup(video, "VideoCodec", out.videoCodec);
    ReadGroup(video, "VideoBitrate", out.videoBitrate);
    ReadGroup(video, "VideoFramRate", out.frameRate);
    ReadGroup(video, "Size", out.videoSize);
    pugi::xml_node audio = parameter.child("AudioParam");
    if (!audio) {
        ResetProfileParam(out.audioCodec);
        ResetProfileParam(out.audioChannels);
        ResetProfileParam(out.audioBitrate);
        ResetProfileParam(out.audioSampleRate);
        return 0;
    }
    ReadGroup(audio, "AudioCodec", out.audioCodec);
    ReadGroup(audio, "AudioChannels", out.audioChannels);
    ReadGroup(audio, "AudioBitrate", out.audioBitrate);
    ReadGroup(audio, "AudioSampleRate", out.audioSampleRate);
    return 1;
}

// The catalogue is changed on a copy; the copy replaces the one in memory
// only once both files have been written. The user definition file is
// written first, so that a failure never lists a model without definition.
int CProfileManager::SaveUserProfile(const ProfileSettings& profile, int refuseIfExists)
{
    if (!m_catalogDoc || HasControlCharacters(profile.name))
        return kSaveFailed;
    auto catalog = std::make_unique<pugi::xml_document>();
    catalog->reset(*m_catalogDoc);
    pugi::xml_node brand = FindByLangId(ProfileLib(*catalog), "SubCategory", kUserDefineBrand);
    if (!brand || !brand.attribute("DefID") || !brand.attribute("Appearance") || !brand.attribute("Icon") ||
        !*brand.attribute("DefID").value())
        return kSaveFailed;
    const QString defId = Attr(brand, "DefID");
    const QByteArray name = profile.name.toUtf8();

    pugi::xml_node model;
    for (pugi::xml_node child : brand.children())
        if (child.type() == pugi::node_element && name == child.attribute("LangID").value()) {
            model = child;
            break;
        }
    if (model && refuseIfExists)
        return kNameExists;

    // The user definition file, or the shipped template before the first save.
    const QString userFile = m_userProfileDir + defId;
    QDir().mkpath(m_userProfileDir);
    const QString source = QFileInfo::exists(userFile) ? userFile : m_profileDir + defId;
    if (!LoadDoc(m_userDoc, source))
        return kSaveFailed;
    pugi::xml_node container = Container(m_userDoc);
    if (!container)
        return kSaveFailed;

    QByteArray profId;
    if (model) {
        profId = ProfIdOf(model);
    } else {
        // The tag carries the creation time; a letter in front makes it a
        // valid XML name, and a counter keeps profiles of one second apart.
        const QByteArray stamp =
            "U" + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
        profId = stamp;
        for (int n = 2; brand.child(profId.constData()) || container.child(profId.constData()); ++n)
            profId = stamp + '-' + QByteArray::number(n);
        model = brand.append_child(profId.constData());
        model.append_child(pugi::node_pcdata).set_value(profId.constData());
        model.append_attribute("ProfID").set_value(profId.constData());
    }
    SetAttr(model, "LangID", profile.name);
    SetAttr(model, "Appearance", Attr(brand, "Appearance"));
    SetAttr(model, "Icon", Attr(brand, "Icon"));

    pugi::xml_node entry = ChildOrAppend(container, profId.constData());
    SetAttr(entry, "LangID", profile.name);
    pugi::xml_node parameter = ChildOrAppend(entry, "Parameter");
    SetAttr(parameter, "FileExt", profile.fileExt);
    SetAttr(parameter, "DefTranscoder", profile.useFFmpeg == 1 ? QStringLiteral("FFmpeg") : QString());
    pugi::xml_node video = ChildOrAppend(parameter, "Videoparam");
    WriteGroup(video, "VideoCodec", profile.videoCodec);
    WriteGroup(video, "VideoBitrate", profile.videoBitrate);
    WriteGroup(video, "VideoFramRate", profile.frameRate);
    WriteGroup(video, "Size", profile.videoSize);
    pugi::xml_node audio = ChildOrAppend(parameter, "AudioParam");
    WriteGroup(audio, "AudioCodec", profile.audioCodec);
    WriteGroup(audio, "AudioChannels", profile.audioChannels);
    WriteGroup(audio, "AudioBitrate", profile.audioBitrate);
    WriteGroup(audio, "AudioSampleRate", profile.audioSampleRate);

    if (!SaveDoc(m_userDoc, userFile) || !SaveDoc(*catalog, UserCatalogPath()))
        return kSaveFailed;
    m_profileLib = ProfileLib(*catalog);
    m_catalogDoc = std::move(catalog);
    return kSaved;
}

int CProfileManager::DeleteUserProfile(const QString& name)
{
    if (!m_catalogDoc)
        return 0;
    auto catalog = std::make_unique<pugi::xml_document>();
    catalog->reset(*m_catalogDoc);
    pugi::xml_node brand = FindByLangId(ProfileLib(*catalog), "SubCategory", kUserDefineBrand);
    if (!brand || !*brand.attribute("DefID").value() || !FirstElement(brand))
        return 0;
    const QString defId = Attr(brand, "DefID");
    const QByteArray wanted = name.toUtf8();
    pugi::xml_node model;
    for (pugi::xml_node child : brand.children())
        if (child.type() == pugi::node_element && wanted == child.attribute("LangID").value()) {
            model = child;
            break;
        }
    if (!model)
        return 0;

    const QByteArray profId = ProfIdOf(model);
    brand.remove_child(model);
    while (pugi::xml_node same = brand.child(profId.constData()))
        brand.remove_child(same);
    if (!SaveDoc(*catalog, UserCatalogPath()))
        return 0;
    m_profileLib = ProfileLib(*catalog);
    m_catalogDoc = std::move(catalog);

    const QString userFile = m_userProfileDir + defId;
    if (!LoadDoc(m_userDoc, userFile))
        return 0;
    pugi::xml_node container = Container(m_userDoc);
    if (!container)
        return 0;
    while (pugi::xml_node entry = container.child(profId.constData()))
        container.remove_child(entry);
    return SaveDoc(m_userDoc, userFile) ? 1 : 0;
}
