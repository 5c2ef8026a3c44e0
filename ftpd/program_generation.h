#pragma once

// Which build of the server program this is, as 砚舟 tells its own builds
// apart when it finds one in the data folder. Raise the number whenever the
// server's behaviour changes, so an author's copy is brought up to date.
#define YZ_FTPD_GENERATION 2

#define YZ_FTPD_TEXT(x) #x
#define YZ_FTPD_NUMBER_TEXT(x) YZ_FTPD_TEXT(x)
// Written into the program's bytes, where 砚舟 looks for it.
#define YZ_FTPD_MARK "yanzhou-ftpd-generation:" YZ_FTPD_NUMBER_TEXT(YZ_FTPD_GENERATION) ";"
#define YZ_FTPD_MARK_PREFIX "yanzhou-ftpd-generation:"
