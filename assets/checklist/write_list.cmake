# Writes RESOURCES_DIR/resources.list: "<sha256> <size> <path>" for every file below it, sorted by
# path; rewritten only when something changed, so nothing that depends on it rebuilds for nothing.
# -DRESOURCES_DIR=
file(GLOB_RECURSE files RELATIVE ${RESOURCES_DIR} LIST_DIRECTORIES false ${RESOURCES_DIR}/*)
list(REMOVE_ITEM files resources.list resources.list.new)
list(SORT files)
set(out "")
foreach(f ${files})
  file(SIZE ${RESOURCES_DIR}/${f} size)
  file(SHA256 ${RESOURCES_DIR}/${f} sum)
  string(APPEND out "${sum} ${size} ${f}\n")
endforeach()
file(WRITE ${RESOURCES_DIR}/resources.list.new "${out}")
file(COPY_FILE ${RESOURCES_DIR}/resources.list.new ${RESOURCES_DIR}/resources.list ONLY_IF_DIFFERENT)
file(REMOVE ${RESOURCES_DIR}/resources.list.new)
