/*
 * Tests a path in two steps: first against a fixed table of whole paths, then by its file
 * extension. Both steps only read, so nothing is kept between calls.
 */
#include "net/LWebGreyList.h"

#include <strings.h>

#include <cstring>

#include "foundation/LPath.h"

const char* const gszaWebletURLPathGreyList[] = {
    "/.env",
    "/.git",
    "/_asterisk/",
    "/_ignition/execute-solution",
    "/actuator/health",
    "/api/jsonws/invoke",
    "/Autodiscover/Autodiscover.xml",
    "/ecp/Current/exporttool/microsoft.exchange.ediscovery.exporttool.application",
    "/GponForm/diag_Form",
    "/manager/html",
    "/mifs/.;/services/LogService",
    "/mgmt/tm/util/bash",
    "/owa/auth/logon.aspx",
    "/owa/auth/x.js",
    "/solr/",
    "/solr/admin/info/system",
    "/webadmin/Index.action",
    "/webfig/",
    "/wp-admin",
    "/wp-content/plugins/wp-file-manager/readme.txt",
};

// Counted from the array itself, so a new entry needs no second edit.
const unsigned kWebletURLPathGreyListCount = sizeof gszaWebletURLPathGreyList / sizeof gszaWebletURLPathGreyList[0];

bool LWebIsBotPath(const char* szPath) {
  // The whole string must match, letter case included: "/wp-admin" hits, while "/wp-admin/" goes
  // on to the extension test.
  for (unsigned i = 0; i < kWebletURLPathGreyListCount; ++i) {
    if (std::strcmp(szPath, gszaWebletURLPathGreyList[i]) == 0) return true;
  }
  char szExtension[kLTextSize];
  LGetFileExtension(szExtension, szPath);
  return strcasecmp(szExtension, ".php") == 0;
}
