# Tests of the document editor component (the codec has its own in codec.cmake).
yz_add_test(NAME test_document_editor LABEL editor SOURCES test_document_editor.cpp LIBS yz_editor)
yz_add_test(NAME test_page_view LABEL editor SOURCES test_page_view.cpp LIBS yz_editor)
yz_add_test(NAME test_editor_dialogs LABEL editor SOURCES test_editor_dialogs.cpp LIBS yz_editor)
yz_add_test(NAME test_facets LABEL editor SOURCES test_facets.cpp LIBS yz_editor)
yz_add_test(NAME test_revisions LABEL editor SOURCES test_revisions.cpp LIBS yz_editor)
yz_add_test(NAME test_edit_history LABEL editor SOURCES test_edit_history.cpp LIBS yz_editor)
yz_add_test(NAME test_tables LABEL editor SOURCES test_tables.cpp LIBS yz_editor)
yz_add_test(NAME test_object_kinds LABEL editor SOURCES test_object_kinds.cpp LIBS yz_editor)
