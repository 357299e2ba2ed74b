#pragma once
// Errors the window's controllers report themselves, each code with its meaning. Errors of Git,
// the file system and the readers are passed on in their own domains.

namespace kw {

// Opening, showing and loading items of the repository outline.
inline constexpr const char* KWKernwrightErrorDomain = "KernwrightErrorDomain";
enum KWWorkflowErrorCode : long {
  KWErrorFileTypeNotSupported = 131, // loadFont: the item is not a font document
  KWErrorNotAGitRepository = 139,    // the folder holds no ".git" folder
  KWErrorNoDesktopProgram = 140,     // no file manager or program could show or open the item
};

// Committing the ticked changes.
inline constexpr const char* KWCommitErrorDomain = "com.letterwer.kernwright";
enum KWCommitErrorCode : long {
  KWCommitErrorNoRepository = 42,    // no repository to commit to
  KWCommitErrorNothingCompared = 43, // no HEAD version was compared (nothing loaded, or new file)
  KWCommitErrorUnwritableType = 44,  // the HEAD document's file type has no writer
};

} // namespace kw
