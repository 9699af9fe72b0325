#pragma once
// The folders the program works with: its own folder (templates, reference, the engine), the
// folder of the open project, and the folder its own files are written into. Nothing else asks
// where the executable lies, so tests point the program folder at a temporary copy.
//
// An installed program folder is read-only for its user. Then what the program writes of its
// own (the history, the reference database it edits, the engine's settings and exchange folder,
// the opening log) lives in the user's data folder (~/.local/share/aeris), laid out as the program
// folder is; the program folder's files are the defaults, copied there on first use and never
// over an existing copy. A program folder the user can write (a build tree, a copied folder)
// keeps everything beside the program. The decision is taken once, when the program folder is
// set; tests force it and name the user's folder so that the real home is never touched.

#include <QString>

namespace aeris {

class AppPaths {
public:
    AppPaths() = default;
    explicit AppPaths(QString programDir) { setProgramDir(programDir); }

    const QString& programDir() const { return m_programDir; }
    // Sets the program folder and decides from its permissions whether it can be written.
    void setProgramDir(const QString& dir);
    const QString& projectDir() const { return m_projectDir; }
    void setProjectDir(const QString& dir) { m_projectDir = dir; }

    // Whether the program's own files go to the user's data folder (the program folder is
    // read-only for this user); tests force either case.
    bool programDirReadOnly() const { return m_readOnly; }
    void setProgramDirReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // The user's data folder: <generic data folder>/aeris unless set.
    QString userDataDir() const;
    void setUserDataDir(const QString& dir) { m_userDataDir = dir; }

    // A file of the program folder named the Windows way ("Data\OBJ.FDB"), only read.
    QString programFile(const QString& relativeName) const;
    QString dataDir() const { return programFile(QStringLiteral("Data")); }
    QString templateDir() const { return programFile(QStringLiteral("Template")); }
    // The engine and its empty DBF templates.
    QString utilsDir() const { return programFile(QStringLiteral("utils")); }

    // The folder the program writes its own files into, and a file there. In the user's folder
    // the file's folder is made first; when that fails, writing the file tells it.
    QString writableDir() const { return m_readOnly ? userDataDir() : m_programDir; }
    QString writableFile(const QString& relativeName) const;
    // A file the program changes that starts as the program folder's copy: in the user's folder
    // it is copied from there first when missing (its folder made); with no such default it is
    // left to be created. Throws IoError naming the file when the folder or the copy fails.
    QString writableCopy(const QString& relativeName) const;

    // The history of projects, "aer_obj.ini"; the program and the batch tool share it.
    QString historyFile() const { return writableFile(QStringLiteral("aer_obj.ini")); }
    // The log of a state that failed to open.
    QString logFile() const { return writableFile(QStringLiteral("log.txt")); }
    // The substance and production reference, which the reference windows edit.
    QString referenceFile() const { return writableCopy(QStringLiteral("Data\\INFO.FDB")); }
    // The engine's settings and the folder of its input and result files.
    QString engineSettingsFile() const { return writableCopy(QStringLiteral("utils\\dispex.ini")); }
    QString engineFilesDir() const { return writableFile(QStringLiteral("utils\\FILES")); }

    // A file of a project folder (the open one by default), e.g. "aer.dat\OBJ.FDB".
    QString projectFile(const QString& relativeName) const { return projectFile(m_projectDir, relativeName); }
    static QString projectFile(const QString& projectDir, const QString& relativeName);
    QString projectDataDir() const { return projectFile(QStringLiteral("aer.dat")); }
    QString outDir() const { return projectFile(QStringLiteral("out")); }

    // The paths of this run; the application sets the program folder at start.
    static AppPaths& current();

private:
    QString m_programDir;
    QString m_projectDir;
    QString m_userDataDir;
    bool m_readOnly = false;
};

} // namespace aeris
