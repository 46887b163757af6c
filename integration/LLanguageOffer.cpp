/*
 * Finds the edition that fits the user's language and offers it in a wizard in that language.
 * GetUserLanguageCode supplies the code, RunLanguageOffer joins the edition's row with its texts,
 * and the wizard is handed RunLocalizedInstaller as its job. That job works in a temporary folder
 * which is removed whatever the outcome. Since the disk image is not opened, the job ends as
 * cancelled or failed and does not report success.
 */
#include "integration/LLanguageOffer.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/LFileSystem.h"
#include "foundation/LLog.h"
#include "foundation/LPath.h"
#include "foundation/LStandardFolders.h"
#include "foundation/LTextRoutines.h"
#include "foundation/LZipArchive.h"
#include "integration/LInstallOnDemand.h"
#include "integration/LSuiteCatalogue.h"
#include "net/LHttpDownload.h"
#include "net/LMakerEndpoints.h"
#include "windows/integration/DesktopLanguageOffer.h"

namespace {

// Rows are matched by code, ignoring case. The "EN" row has no entry in kTexts, so it is not
// offered.
const LLanguageOfferRow kRows[] = {
    {"EN", "7.07", "kestrova_en_i.zip"}, {"FR", "7.08", "kestrova_fr_i.zip"}, {"DE", "7.08", "kestrova_de_i.zip"},
    {"ES", "7.08", "kestrova_es_i.zip"}, {"JP", "6.02", "kestrova_jp_i.zip"}, {"IT", "7.08", "kestrova_it_i.zip"},
};

// Each button text is used as a snprintf format with the version as its one argument, so it must
// hold exactly one %s. The second field has to equal a code in kRows.
const LLanguageOfferTexts kTexts[] = {
    {"de", "DE", "Möchten Sie die deutsche Version von Kestrova herunterladen und installieren?",
     "Auf Deutsch (V %s) herunterladen und installieren", "Installer wird heruntergeladen",
     "Deutscher Installer wird heruntergeladen"},
    {"es", "ES", "¿Desea descargar e instalar la versión de Kestrova en Español?",
     "Descargar e instalar en Español (v %s)", "Descargando instalador", "Descargando instalador en Español"},
    {"fr", "FR", "Souhaitez-vous télécharger et installer la version française de Kestrova?",
     "Télécharger et installer en français (v %s)", "Téléchargement du fichier d'installation",
     "Téléchargement du fichier d'installation version française"},
    {"it", "IT", "Si desidera scaricare e installare la versione Italiana di Kestrova?",
     "Scarica e installa in Italiano (v %s)", "Scaricamento file di installazione in corso",
     "Scaricamento file di installazione in Italiano in corso"},
    {"ja", "JP", "日本語版のKestrovaをダウンロードしてインストールしますか？",
     "日本語版をダウンロードしてインストールする (v %s)", "インストーラをダウンロード中",
     "日本語版インストーラをダウンロード中"},
};

// A private folder of its own in the caches; "" when none could be made.
std::string MakeTemporaryFolder() {
  char caches[kLTextSize];
  LGetCachesFolder(caches);
  (void)LCreateFolderPath(caches);
  std::string pattern = std::string(caches) + "/0XXXXXX";
  // mkdtemp replaces the six X in place, which is why the text must be writable, and makes a new
  // folder that only the user can enter.
  if (!mkdtemp(pattern.data())) return "";
  return pattern;
}

bool IsFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int Download(LJobContext* job, const char* host, const char* archive, const std::string& path) {
  const std::string url = std::string("https://") + host + "/downloads/" + archive;
  const int result = LHttpsGetUrlToFile(job, url.c_str(), path.c_str(), /*bFollowRedirects=*/false);
  // Removes what a failed or cancelled download left behind, so that the second site starts afresh
  // under the same path.
  if (result != kLJobDone) (void)unlink(path.c_str());
  return result;
}

// The archive fetched and unpacked in folder, and the installer's image
// looked for in it.
int FetchInstaller(LJobContext* job, const LLanguageOfferRow& row, const std::string& folder) {
  if (folder.empty()) return kLJobFailed;
  const std::string archive = folder + "/Installer.zip";
  char site[kLTextSize];
  LGetMakerWebSiteHost(site);
  int result = Download(job, site, row.archive, archive);
  // Only a failure leads to the second site; a cancelled job stops here, and without an error
  // message.
  if (result == kLJobFailed) {
    LGetMakerSecondWebSiteHost(site);
    result = Download(job, site, row.archive, archive);
  }
  if (result == kLJobCancelled) return result;
  if (result != kLJobDone) {
    job->ShowMessage(kInstallerDownloadFailedText);
    return kLJobFailed;
  }
  // A failed unpacking is only logged, because the search for the image below decides how the job
  // ends.
  if (!LZipArchive(archive.c_str(), 0).ExtractTo(folder.c_str())) LogError("%s could not be unpacked", archive.c_str());
  char bundle[kLTextSize];
  GetSiblingAppBundleName(kOwnShortName, bundle);
  const std::string image = folder + "/" + bundle + "_i.dmg";
  if (!IsFile(image)) return kLJobFailed;
  // The edition installs from its disk image, which is not opened here;
  // nothing of what was downloaded is run.
  char mountPoint[kLTextSize];
  MountDiskImage(image.c_str(), mountPoint);
  return kLJobFailed;
}

}  // namespace

// Expects the edition's code, so Japanese is found under "JP" and not under "ja".
const LLanguageOfferTexts* LFindLanguageOfferTexts(const char* code) {
  for (const LLanguageOfferTexts& texts : kTexts) {
    if (strcasecmp(texts.row, code) == 0) return &texts;
  }
  return nullptr;
}

// Takes a bare language code: "de" finds the row "DE", but "de_DE" would find none, which is why
// GetUserLanguageCode cuts the region off.
const LLanguageOfferRow* LFindLanguageOffer(const char* language) {
  if (!language || !*language) return nullptr;
  for (const char* none : {"en", "ru", "pt", "zh"}) {
    if (strcasecmp(language, none) == 0) return nullptr;
  }
  // The language code and the edition's code differ only for Japanese: "ja" becomes "jp", which
  // matches the row "JP".
  const char* code = strcasecmp(language, "ja") == 0 ? "jp" : language;
  for (const LLanguageOfferRow& row : kRows) {
    // A row without texts counts as no offer. RunLanguageOffer relies on this when it uses the
    // texts without a null check.
    if (strcasecmp(row.code, code) == 0) return LFindLanguageOfferTexts(row.code) ? &row : nullptr;
  }
  return nullptr;
}

// The first variable that is not empty decides, in the order listed. With LC_ALL set to "C" and
// LANG to "de_DE.UTF-8" the answer is therefore "en".
void GetUserLanguageCode(char out[kLTextSize]) {
  LStrCopyN(out, "en", kLTextSize);
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (!value || !*value) continue;
    if (std::strcmp(value, "C") == 0 || std::strncmp(value, "C.", 2) == 0 || std::strcmp(value, "POSIX") == 0) return;
    // Cuts at the region, character set or variant: "de_DE.UTF-8" has length 2 and gives "de". An
    // empty or overlong code leaves the "en" set above.
    size_t length = std::strcspn(value, "_.@");
    if (length == 0 || length >= kLTextSize) return;
    std::memcpy(out, value, length);
    out[length] = 0;
    return;
  }
}

int RunLocalizedInstaller(LJobContext* job, const LLanguageOfferRow& row) {
  const std::string folder = MakeTemporaryFolder();
  const int result = FetchInstaller(job, row, folder);
  // The name is empty when no folder could be made, and then there is nothing to delete.
  if (!folder.empty()) (void)LDeleteFolderForce(folder.c_str());
  return result;
}

bool RunLanguageOffer(QWidget* owner, const char* language) {
  const LLanguageOfferRow* row = LFindLanguageOffer(language);
  // Without a fitting edition no window opens, and the caller carries on as if the offer had been
  // declined.
  if (!row) return false;
  const LLanguageOfferTexts* texts = LFindLanguageOfferTexts(row->code);
  LLanguageOfferPageTexts page;
  page.question = texts->question;
  char button[kLTextSize];
  // For German this gives "Auf Deutsch (V 7.08) herunterladen und installieren". The page only
  // points to this local buffer, so it must not be used after this method returns.
  std::snprintf(button, sizeof button, texts->button, row->version);
  page.downloadButton = button;
  page.title = texts->title;
  page.status = texts->status;
  // The job captures the row's pointer, which stays valid because the table lives as long as the
  // program.
  return DesktopRunLanguageOffer(owner, page, [row](LJobContext* job) { return RunLocalizedInstaller(job, *row); });
}
